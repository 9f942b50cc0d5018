/*
 * Holds the table of ledgora-cli's commands and parses a command line against it. MakeCommands
 * lists the commands and Commands builds that list once, with the analysis commands spliced in
 * before "help". ParseCommandLine finds the command by its first argument, then sorts the
 * remaining arguments into positionals, valued options and flags, asking TakesValue whether each
 * option exists for that command. UsageText and CommandHelp print the same option tables that
 * TakesValue searches, so an option that is accepted is also the one shown in the help. Every
 * parse error is thrown as TUsageError with a French message naming the argument at fault.
 */
#include "cli/cli_arguments.h"

#include <sstream>

#include "cli/periodic_command.h"
#include "cli/pointing_command.h"
#include "cli/reconcile_command.h"
#include "cli/situation_command.h"
#include "cli/synthesis_command.h"

namespace ledgora::cli {
namespace {

// Accepted by every command and printed last in each command's help; asking for both --yes and
// --no is refused after parsing.
const std::vector<TOptionSpec> kCommonOptions = {
    {"help", false, "cette aide"},
    {"yes", false, "répond Oui (ou OK) à chaque question des règles"},
    {"no", false, "répond Non (ou Annuler) à chaque question des règles"},
};

// Searched by TakesValue and printed by CommandHelp only for a command whose book field is true,
// so "check" and "gen-book" must declare their own --password to accept it.
const std::vector<TOptionSpec> kBookOptions = {
    {"password", true, "le mot de passe du livre, s'il en a un (sinon demandé au terminal)"},
    {"no-save", false, "ne garde pas les changements de cette exécution"},
    {"force", false,
     "utilise un livre dont la copie de travail existe déjà (ouvert dans Ledgora, laissé par un "
     "arrêt, ou sur un autre poste après confirmation)"},
};

// A flag accepted and printed only for a command whose listing field is true; it is kept apart
// from the lists so that it can be added on that condition.
const TOptionSpec kJsonOption = {"json", false, "JSON : un objet par ligne du tableau"};

// Each entry gives, in order, the name, the synopsis, the summary, the details, the least and the
// most positional arguments, two flags and the command's own options. "help" must stay the last
// entry, because Commands inserts the analysis commands before the final element.
std::vector<TCommandSpec> MakeCommands() {
  return {
      {"new",
       "BOOK [--template N]",
       "crée un livre de comptes, vide ou d'après le modèle 0, 1 ou 3",
       "BOOK est un chemin « .VX », ou un nom seul créé dans le dossier des livres\n"
       "(un nom vide donne « sansnom »). Modèles : 0 Particulier, 1 Profession de\n"
       "santé, 3 Agriculteur. Un livre existant n'est jamais remplacé.\n",
       1,
       1,
       false,
       false,
       {{"template", true, "le jeu de catégories : 0, 1 ou 3"},
        {"password", true, "mot de passe du nouveau livre (8 caractères au plus)"}}},
      {"import",
       "BOOK FILE [--account NAME] [--dates us|fr] [--duplicates|--no-duplicates]",
       "intègre un fichier de relevé (VXI et EQIF de la banque, OFX, QIF) dans le livre",
       "La commande vaut accord : la question « Vous allez intégrer des données dans\n"
       "le livre de comptes… » est tenue pour répondue Oui. Les questions de\n"
       "l'intégration (compte à créer, doublon possible, « Faut-il détecter les\n"
       "doublons ? » d'un fichier OFX…) : --yes choisit le premier bouton, --no le\n"
       "second, sinon elles sont posées au terminal. Chaque message de l'intégration\n"
       "va sur la sortie d'erreur avec son texte exact ; le compte rendu (ligne par\n"
       "ligne : ajoutée, doublon de…, ignorée et pourquoi, solde de la banque\n"
       "différent de celui du livre) sur la sortie standard, en texte ou en JSON\n"
       "avec --json. Le fichier est supprimé après traitement quand l'option\n"
       "SuppFichierImport le veut (1 par défaut).\n"
       "Fichier QIF : les choix de la fenêtre « Formatage des dates » viennent des\n"
       "options : --account NAME le compte de destination (sinon le compte actif),\n"
       "--dates us|fr l'ordre des dates (sinon celui que le fichier laisse deviner),\n"
       "--duplicates / --no-duplicates la détection des doublons (sinon le réglage\n"
       "DoublonsQIF du profil).\n"
       "LEDGORA_TODAY=AAAA-MM-JJ fixe la date du jour (opérations sans date).\n"
       "Sortie : 0 intégré, 1 format non reconnu, fichier illisible ou refusé.\n",
       2,
       2,
       true,
       true,
       {{"account", true, "QIF : le compte de destination"},
        {"dates", true, "QIF : us (mois/jour/année) ou fr (jour/mois/année)"},
        {"duplicates", false, "QIF : détecte les doublons (téléchargement QIF)"},
        {"no-duplicates", false, "QIF : ne détecte pas les doublons"}}},
      {"export-qif",
       "BOOK ACCOUNT FILE --dialect money|quicken1|quicken2|tcf|custom [--year4] "
       "[--dates us|fr] [--amounts us|fr] [--apostrophe 0|1|2] [--payee]",
       "écrit les opérations d'un compte dans un fichier QIF",
       "Les dialectes : money (Microsoft Money), quicken1 (Quicken 1 à 5 pour Windows),\n"
       "quicken2 (Quicken 6, 98, 99 et 2000), tcf (Tous comptes faits 3.0 Mac) prennent\n"
       "leurs réglages dans la section « Formats » du profil ; custom (QIF\n"
       "personnalisé) prend ceux du profil (section « Setup ») que les options\n"
       "--year4, --dates, --amounts, --apostrophe et --payee remplacent. Le choix\n"
       "est gardé dans le profil comme le fait la fenêtre d'exportation.\n"
       "Sortie : 0 écrit, 1 fichier impossible à créer, 2 usage.\n",
       3,
       3,
       true,
       false,
       {{"dialect", true, "money, quicken1, quicken2, tcf ou custom"},
        {"year4", false, "custom : années sur 4 chiffres"},
        {"dates", true, "custom : us (MM/JJ/AA) ou fr (JJ/MM/AA)"},
        {"amounts", true, "custom : us (x,xxx.xx) ou fr (xxxx,xx)"},
        {"apostrophe", true, "custom : 0 jamais, 1 avant 2000, 2 après 2000"},
        {"payee", false, "custom : le libellé comme « Tiers » (P) plutôt que mémo (M)"}}},
      {"info",
       "BOOK",
       "réglages de l'en-tête, nombre d'enregistrements par type, version, mot de passe",
       "",
       1,
       1,
       true,
       true,
       {}},
      {"accounts",
       "BOOK",
       "les comptes dans l'ordre du livre : type, devise, solde",
       "",
       1,
       1,
       true,
       true,
       {}},
      {"ops",
       "BOOK ACCOUNT",
       "les opérations d'un compte dans l'ordre de la liste",
       "ACCOUNT est le nom du compte (ou son identifiant, « #12 »). Chaque ligne :\n"
       "date, libellé, classement comme la liste du programme le montre, montant,\n"
       "solde courant, pointage.\n",
       2,
       2,
       true,
       true,
       {{"last", true, "seulement les N dernières opérations"}}},
      SituationCommandSpec(),
      PeriodicCommandSpec(),
      ReconcileCommandSpec(),
      PointCommandSpec(),
      {"add-account",
       "BOOK --name N --type 0|1|2 [OPTIONS]",
       "ajoute un compte, par les règles de la page des comptes",
       "Types : 0 compte courant, 1 encours carte, 2 compte de dépôt. Un compte\n"
       "carte prend la banque, le guichet, le numéro et la devise de son compte lié.\n",
       1,
       1,
       true,
       false,
       {{"name", true, "le nom du compte (15 caractères)"},
        {"type", true, "0, 1 ou 2"},
        {"currency", true, "la devise (trois lettres, EUR par défaut)"},
        {"initial", true, "le solde initial (« 1 234,56 » ou « 1234.56 »)"},
        {"bank", true, "le code banque (5 lettres ou chiffres)"},
        {"branch", true, "le code guichet (5 lettres ou chiffres)"},
        {"number", true, "le numéro de compte (11 lettres ou chiffres)"},
        {"card-number", true, "le numéro de carte (16 caractères, compte carte)"},
        {"linked", true, "le compte courant lié (compte carte)"},
        {"remark", true, "la remarque (50 caractères)"},
        {"state", true, "0 Affiché, 1 Clos, 2 Masqué"}}},
      {"add-op",
       "BOOK ACCOUNT --date D --amount X --label L [OPTIONS]",
       "ajoute une opération, par la règle de la ligne de saisie",
       "D : AAAA-MM-JJ ou JJ/MM/AAAA (« today » : aujourd'hui). X : le montant signé\n"
       "(négatif : débit, positif : crédit, aussi dans un compte carte). Une opération\n"
       "datée avant la première du compte pose la question du solde initial.\n",
       2,
       2,
       true,
       false,
       {{"date", true, "la date"},
        {"amount", true, "le montant signé"},
        {"label", true, "le libellé (50 caractères)"},
        {"complement", true, "le libellé complémentaire"},
        {"category", true, "« Catégorie » ou « Catégorie : Sous-catégorie »"},
        {"project", true, "le projet"},
        {"pointed", false, "l'opération est pointée"},
        {"transfer-to", true, "un virement vers ce compte"}}},
      {"check",
       "BOOK",
       "lit le livre sans rien changer et signale chaque dommage (code 3)",
       "Le livre n'est pas ouvert : ni copie de travail ni marque d'utilisation ;\n"
       "le fichier reste identique à l'octet près.\n",
       1,
       1,
       false,
       true,
       {{"password", true, "le mot de passe du livre, s'il en a un"}}},
      {"rebuild",
       "BOOK",
       "reconstruit le livre (réparation, conversion d'un ancien format)",
       "Le livre est relu enregistrement par enregistrement, sans suivre ses chaînes.\n"
       "Un livre laissé par un arrêt brutal (sa copie de travail existe encore) se\n"
       "reconstruit avec --force : c'est sa copie de travail qui est relue.\n"
       "Un dernier enregistrement coupé par la fin du fichier est écarté (ses octets\n"
       "sont comptés) ; une taille d'enregistrement fausse est corrigée.\n",
       1,
       1,
       true,
       false,
       {}},
      {"backup",
       "BOOK PATH",
       "fait une copie de secours du livre dans PATH",
       "",
       2,
       2,
       true,
       false,
       {}},
      {"password",
       "BOOK [--old P] [--new P]",
       "change le mot de passe du livre",
       "Sans --old ni --new, les mots de passe sont demandés au terminal. --new \"\"\n"
       "retire le mot de passe. Le livre est ensuite reconstruit.\n",
       1,
       1,
       true,
       false,
       {{"old", true, "l'ancien mot de passe"}, {"new", true, "le nouveau mot de passe"}}},
      {"gen-book",
       "BOOK --operations N [--seed S] [--password P]",
       "écrit un livre réaliste et reproductible de N opérations",
       "Le même N et la même graine donnent le même livre, octet pour octet.\n"
       "--demo écrit le livre de démonstration (deux ans jusqu'à aujourd'hui).\n",
       1,
       1,
       false,
       false,
       {{"operations", true, "le nombre exact d'opérations"},
        {"seed", true, "la graine (1 par défaut)"},
        {"password", true, "le mot de passe du livre"},
        {"end", true, "le dernier jour, AAAA-MM-JJ (2025-12-31 par défaut)"},
        {"months", true, "la durée en mois (selon N par défaut)"},
        {"demo", false, "le livre de démonstration à la place"}}},
      {"demo",
       "[--path-only]",
       "la démonstration sans écran : crée le livre de démonstration, ses comptes, ses opérations",
       "Le livre « Démo.VX » est créé dans le dossier des livres s'il n'y est pas.\n"
       "--path-only le crée au besoin et n'écrit que son chemin. Sans terminal ni --no,\n"
       "les opérations périodiques échues depuis sa création sont créées (--yes).\n",
       0,
       0,
       false,
       false,
       {{"path-only", false, "n'écrit que le chemin du livre"}}},
      {"help", "[COMMAND]", "cette aide, ou celle d'une commande", "", 0, 1, false, false, {}},
  };
}

// The command's own options are searched first, so an entry there decides whether a common or book
// option of the same name takes a value. For example, "check" is not a book command, and its own
// "password" entry is what makes --password valid for it. The out-parameter known is needed
// because the return value is false both for a flag and for an unknown name.
bool TakesValue(const TCommandSpec& command, std::string_view name, bool& known) {
  known = true;
  for (const auto& o : command.options)
    if (o.name == name) return o.takes_value;
  for (const auto& o : kCommonOptions)
    if (o.name == name) return o.takes_value;
  if (command.book)
    for (const auto& o : kBookOptions)
      if (o.name == name) return o.takes_value;
  // json is a flag, so the function returns false here while known stays true.
  if (command.listing && name == kJsonOption.name) return false;
  // No list names the option: the caller reports it as unknown.
  known = false;
  return false;
}

// Entries with an empty help text are left out of the listing. The name column is padded to 22
// characters. For example, "  --dialect V" is 13 characters, so it gets 9 spaces, and the help
// then starts after one more space. A longer name is not cut; it pushes its help to the right.
void AppendOptions(std::ostringstream& out, const std::vector<TOptionSpec>& options) {
  for (const auto& o : options) {
    if (o.help.empty()) continue;
    std::string left = "  --" + std::string(o.name) + (o.takes_value ? " V" : "");
    if (left.size() < 22) left.resize(22, ' ');
    out << left << " " << o.help << "\n";
  }
}

}  // namespace

// The local static is initialised once, on the first call (thread-safe since C++11). The vector
// then lives until the program exits, so the pointers FindCommand returns and TParsedCommand keeps
// stay valid.
const std::vector<TCommandSpec>& Commands() {
  static const std::vector<TCommandSpec> commands = [] {
    std::vector<TCommandSpec> list = MakeCommands();
    // synthesis, movements, budget: before "help", which stays last.
    const std::vector<TCommandSpec> analysis = AnalysisCommandSpecs();
    // end() - 1 is the "help" entry, so "synthesis" and the other analysis commands are listed
    // after the other commands and before "help".
    list.insert(list.end() - 1, analysis.begin(), analysis.end());
    return list;
  }();
  return commands;
}

// This is an exact, case-sensitive comparison of the whole name; an unknown name gives nullptr,
// which ParseCommandLine turns into "commande inconnue".
const TCommandSpec* FindCommand(std::string_view name) {
  for (const auto& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

std::string UsageText() {
  std::ostringstream out;
  out << "Usage : ledgora-cli COMMANDE [ARGUMENTS...] [OPTIONS]\n\n"
         "Ledgora, le gestionnaire de livres de comptes, en ligne de commande.\n\n"
         "Commandes :\n";
  // The command names are padded to 15 characters, so the summaries line up as long as a name
  // stays under 12 characters.
  for (const auto& c : Commands()) {
    std::string left = "  " + std::string(c.name);
    if (left.size() < 15) left.resize(15, ' ');
    out << left << " " << c.summary << "\n";
  }
  out << "\nBOOK désigne le fichier « .VX » ou sa copie de travail « .$VX ». Le livre est\n"
         "fermé proprement à la fin (copie de travail recopiée, marque retirée), sauf\n"
         "avec --no-save. Les questions des règles : --yes, --no, sinon posées au\n"
         "terminal ; sans terminal la commande est refusée.\n"
         "Les messages vont sur la sortie d'erreur.\n\n"
         "Codes de sortie : 0 succès, 1 refusé par une règle ou par l'utilisateur,\n"
         "2 mauvais usage, 3 échec du stockage.\n\n"
         "« ledgora-cli COMMANDE --help » décrit une commande.\n";
  return out.str();
}

// The options are printed in the order command options, --json, book options, common options.
// Apart from --json, this is the order in which TakesValue searches them.
std::string CommandHelp(const TCommandSpec& command) {
  std::ostringstream out;
  out << "Usage : ledgora-cli " << command.name << " " << command.synopsis << "\n\n"
      << command.summary << "\n";
  if (!command.details.empty()) out << "\n" << command.details;
  out << "\nOptions :\n";
  AppendOptions(out, command.options);
  if (command.listing) AppendOptions(out, {kJsonOption});
  if (command.book) AppendOptions(out, kBookOptions);
  AppendOptions(out, kCommonOptions);
  return out.str();
}

// An absent option gives nullopt. "--name=" gives an empty string, which is not the same as
// absent; the password command relies on this difference, since --new "" removes the password.
std::optional<std::string> TParsedCommand::Value(std::string_view name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// A missing option becomes a usage error rather than an empty value.
std::string TParsedCommand::Required(std::string_view name) const {
  if (auto v = Value(name)) return *v;
  throw TUsageError("l'option --" + std::string(name) + " est obligatoire");
}

TParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  TParsedCommand parsed;
  if (args.empty()) throw TUsageError("aucune commande");
  std::size_t i = 0;
  // "ledgora-cli --help" is the general help.
  if (args[0] == "--help" || args[0] == "-h") {
    parsed.command = FindCommand("help");
    return parsed;
  }
  parsed.command = FindCommand(args[0]);
  if (!parsed.command) throw TUsageError("commande inconnue « " + args[0] + " »");
  const TCommandSpec& command = *parsed.command;
  bool options_ended = false;
  // i starts at 1, because args[0] was taken as the command name.
  for (i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything not starting with "--", and every argument after a bare "--", counts as a
    // positional, unless it looks like a single-dash option.
    if (options_ended || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      // Signed amounts such as "-12,50" and a lone "-" pass as positionals, because the character
      // after the dash is a digit or there is none. "-x" is refused, so a mistyped short option is
      // not silently taken as a book or account name.
      if (!options_ended && arg.size() > 1 && arg[0] == '-' && arg != "-" &&
          !(arg[1] >= '0' && arg[1] <= '9')) {
        throw TUsageError("option inconnue « " + arg + " » pour « " + std::string(command.name) +
                          " »");
      }
      parsed.positional.push_back(arg);
      continue;
    }
    // The bare "--" is not kept. It lets later arguments begin with "--" or "-x" and still be
    // taken as positionals.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    // The name is split at the first '=' only, so "--label=a=b" gives the value "a=b".
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    bool known = false;
    const bool takes_value = TakesValue(command, name, known);
    if (!known) {
      throw TUsageError("option inconnue « --" + name + " » pour « " + std::string(command.name) +
                        " »");
    }
    // Without "=", the next argument is taken as the value whatever it looks like. For example,
    // "--label --no" stores "--no" as the label.
    if (takes_value) {
      if (!value) {
        if (i + 1 >= args.size()) throw TUsageError("l'option --" + name + " attend une valeur");
        value = args[++i];
      }
      // A valued option may appear only once, but a repeated flag just sets true again.
      if (parsed.values.count(name)) throw TUsageError("l'option --" + name + " est répétée");
      parsed.values[name] = *value;
    } else {
      // A flag written with "=" is refused, even with an empty value as in "--json=".
      if (value) throw TUsageError("l'option --" + name + " ne prend pas de valeur");
      parsed.flags[name] = true;
    }
  }
  // --help returns before the argument checks, so "ledgora-cli ops --help" works without BOOK or
  // ACCOUNT and even with --yes and --no together.
  parsed.help = parsed.Flag("help");
  if (parsed.help) return parsed;
  if (parsed.Flag("yes") && parsed.Flag("no")) {
    throw TUsageError("--yes et --no ne vont pas ensemble");
  }
  // The counts come from the command's spec. For example, "ops" takes exactly 2 positionals: with
  // 3, the error names positional[2], the first argument in excess.
  if (parsed.positional.size() < command.min_positional) {
    throw TUsageError("il manque un argument : ledgora-cli " + std::string(command.name) + " " +
                      std::string(command.synopsis));
  }
  if (parsed.positional.size() > command.max_positional) {
    throw TUsageError("argument en trop « " + parsed.positional[command.max_positional] +
                      " » pour « " + std::string(command.name) + " »");
  }
  return parsed;
}

}  // namespace ledgora::cli
