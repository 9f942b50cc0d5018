/*
 * Category tree and project list shown beside the operation list, each a CSideView that turns
 * main-window commands and its own context-menu entries into rule calls on the TDatabase. After a
 * successful change, Changed calls AfterChange and then puts the cursor on a chosen entry.
 * AfterChange either emits RefreshRequested to a connected host or, with no receiver, refreshes
 * the pane and the list itself. Every dialog runs through run_dialog_, which is exec() unless
 * replaced. Name dialogs are followed by RethrowFailure, so a storage error raised in a rule
 * surfaces after the dialog closes and before any refresh. The list's pending edit is committed
 * before each change that can alter its rows.
 */
#include "app/side_views.h"

#include <QDialog>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/list/linked_operations_window.h"
#include "app/list/name_dialog.h"
#include "app/list/qt_text.h"
#include "app/list/side_panes.h"
#include "app/main_frame.h"
#include "app/synthesis/analysis_window.h"
#include "operations/category_rules.h"
#include "operations/project_rules.h"
#include "operations/refresh.h"

namespace ledgora::app {

namespace {

// "Dé&tail des opérations liées" in the main window: the movements of the
// category or the project in mode 6 (switched once the command has
// returned, the pane going with the switch). False for a pane shown on its
// own, which keeps its dialog.
bool ShowMovementsInMode6(QWidget* pane, long parameter) {
  // The frame is held in a QPointer and used as the timer's context because the switch is
  // deferred: it runs after the command returns, and the frame may be gone by then.
  QPointer<CMainFrame> frame = qobject_cast<CMainFrame*>(pane->window());
  if (!frame) return false;
  QTimer::singleShot(0, frame, [frame, parameter] {
    if (frame) frame->SwitchMode(kModeMovements, parameter);
  });
  return true;
}

// Menu text of a command from the command table, or an empty string for an id it does not hold.
QString TextOf(int id) {
  const TCommand* c = FindCommand(id);
  return c ? Q(c->text) : QString();
}

// The entry number is kept in the action's data so that ShowContextMenu can map the chosen action
// back to it.
void AddEntry(QMenu& menu, const QString& text, int entry, bool enabled) {
  QAction* action = menu.addAction(text);
  action->setData(entry);
  action->setEnabled(enabled);
}

}  // namespace

// --- CSideView -------------------------------------------------------------------------------

CSideView::CSideView(const QString& title, QWidget* view, TDatabase& db, CAccountListPane& list,
                     QWidget* parent)
    : CListSidePane(title, view, {}, parent),
      db_(db),
      list_(&list),
      run_dialog_([](QDialog& dialog) { return dialog.exec(); }) {
  // Without this policy the view would not emit customContextMenuRequested, which both subclasses
  // connect to ShowContextMenu.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
}

void CSideView::CommitListEditor() {
  if (list_) list_->CommitEditor();
}

void CSideView::AfterChange() {
  // The meta-method is looked up once. A connected receiver refreshes every pane, whereas a pane
  // standing alone refreshes only itself and its list.
  static const QMetaMethod signal = QMetaMethod::fromSignal(&CPane::RefreshRequested);
  if (isSignalConnected(signal)) {
    emit RefreshRequested(kRefreshAfterChange);
    return;
  }
  Refresh(kRefreshAfterChange);
  if (list_) list_->Refresh(kRefreshAfterChange);
}

void CSideView::ShowContextMenu(const QPoint& global) {
  // menu->exec runs a nested event loop in which this pane can be destroyed.
  const QPointer<CSideView> self(this);
  QMenu* menu = BuildContextMenu(this);
  QAction* chosen = menu->exec(global);
  // The pane (and its menu) may have gone while the menu was open.
  if (!self) return;
  // No choice, or an action without a data number, gives 0 and runs nothing.
  const int entry = chosen ? chosen->data().toInt() : 0;
  // Deleted only after the guard, because if the pane went, its child menu went with it.
  delete menu;
  if (entry != 0) RunMenuEntry(entry);
  // Sent even when nothing was chosen, so enabled states are recomputed after the menu.
  emit CommandStateChanged();
}

// --- CCatOpView ------------------------------------------------------------------------------

CCatOpView::CCatOpView(TDatabase& db, CAccountListPane& list, QWidget* parent)
    : CSideView(QStringLiteral("Catégories"), new TCategoryPane(db), db, list, parent),
      tree_(static_cast<TCategoryPane*>(View())) {
  setObjectName("CCatOpView");
  TAccountListBox* box = &list.Box();
  // The list filters on the marked category; the state of its node follows.
  connect(tree_, &TCategoryPane::MarkedCollapsedChanged, box,
          &TAccountListBox::SetCategorySelection);
  // "Opérations sans cat&égorie" chosen in the list: the mark goes.
  connect(box, &TAccountListBox::CategorySelectionCleared, tree_, &TCategoryPane::ClearMark);
  // Moving the cursor changes what Current returns, so the commands' enabled state is recomputed.
  connect(tree_, &QTreeWidget::currentItemChanged, this, &CPane::CommandStateChanged);
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The item under the mouse becomes current before the menu is built, so the menu reflects it.
    // On empty space itemAt is null and Current gives no category.
    tree_->setCurrentItem(tree_->itemAt(pos));
    ShowContextMenu(tree_->viewport()->mapToGlobal(pos));
  });
}

void CCatOpView::Refresh(unsigned bits) {
  // Only a refresh carrying kRefreshSidePanes refills the tree.
  if (!(bits & kRefreshSidePanes)) return;
  tree_->Fill();
  // A marked category that went, or whose node gained its first
  // sub-category: the list follows.
  if (list_) tree_->TellList(list_->Box().List());
}

TCategoryRecord* CCatOpView::Current() const {
  const std::optional<std::uint32_t> id = tree_->CurrentCategory();
  // An id of 0 is the "Divers" entry, so Current is null there as well as when there is no entry.
  return id && *id ? db_.FindCategory(*id) : nullptr;
}

bool CCatOpView::HandlesCommand(int id) const {
  // Claims every command id from New to Export, which assumes their ids are contiguous.
  return id >= kCmdCategoryNew && id <= kCmdCategoryExport;
}

bool CCatOpView::CommandEnabled(int id) const {
  switch (id) {
    case kCmdCategoryNew:
      return true;
    case kCmdCategoryModify:
    case kCmdCategoryDelete:
    case kCmdCategoryDetail:
      // These need a real category, so they are off on "Divers".
      return Current() != nullptr;
    case kCmdCategorySelect:
      // On "Divers" or no entry it marks nothing: the operations without
      // category are shown.
      return list_ != nullptr;
    case kCmdCategoryDeselect:
      // Enabled while a category is marked, or while the list filters on uncategorised operations,
      // which marking "Divers" sets.
      return list_ != nullptr && (tree_->Marked() != 0 || list_->Box().List().Settings().filter ==
                                                              TDisplayFilter::Uncategorised);
    default:
      // "&Importer..." / "&Exporter...": the category files are not part of
      // the program yet.
      return false;
  }
}

void CCatOpView::RunCommand(int id) {
  // Lets any id arrive from the menu or the main window. The check also guarantees that Current is
  // non-null for the cases below that dereference it.
  if (!CommandEnabled(id)) return;
  switch (id) {
    case kCmdCategoryNew: {
      // On a main category: one of its sub-categories; elsewhere a main one.
      TCategoryRecord* current = Current();
      // With the cursor on "Alimentation" (parent 0) a sub-category of it is made. On "Marché",
      // which is a sub-category, or on "Divers", a main category is made.
      NewCategory(current && current->parent == 0 ? current : nullptr);
      break;
    }
    case kCmdCategoryModify:
      ModifyCategory(*Current());
      break;
    case kCmdCategoryDelete:
      DeleteCategory(*Current());
      break;
    case kCmdCategorySelect:
      // The filter changes the rows: an edit in progress is committed first.
      CommitListEditor();
      // With no current entry, 0 is marked, which behaves as "Divers".
      tree_->MarkCategory(list_->Box().List(), tree_->CurrentCategory().value_or(0));
      break;
    case kCmdCategoryDeselect:
      CommitListEditor();
      tree_->UnmarkCategory(list_->Box().List());
      break;
    case kCmdCategoryDetail:
      Detail(Current()->id);
      break;
    default:
      break;
  }
  emit CommandStateChanged();
}

QMenu* CCatOpView::BuildContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  // Standard entries use the same enabled rule as the menu commands.
  auto add = [&](int id) { AddEntry(*menu, TextOf(id), id, CommandEnabled(id)); };
  TCategoryRecord* current = Current();
  add(kCmdCategoryNew);
  if (current && current->parent == 0) {
    // Offered only when the cursor is on a main category.
    AddEntry(*menu, QStringLiteral("&Ajouter une sous-catégorie..."), kEntryAddSubCategory, true);
  }
  add(kCmdCategoryModify);
  add(kCmdCategoryDelete);
  menu->addSeparator();
  add(kCmdCategorySelect);
  add(kCmdCategoryDeselect);
  menu->addSeparator();
  // The mark is the source and the cursor the target. For example, marked "Salaire" with cursor on
  // "Marché" gives "Salaire + Alimentation:Marché => Alimentation:Marché".
  const TMergeCommand merge = MergeCommand(db_, tree_->Marked(), current ? current->id : 0);
  AddEntry(*menu, Q(merge.text), kEntryMerge, merge.enabled);
  menu->addSeparator();
  add(kCmdCategoryDetail);
  menu->addSeparator();
  add(kCmdCategoryImport);
  add(kCmdCategoryExport);
  return menu;
}

void CCatOpView::RunMenuEntry(int entry) {
  // Entries with their own numbers are handled here. Other entries are command ids passed to
  // RunCommand, which emits on its own, hence the return.
  switch (entry) {
    case kEntryAddSubCategory: {
      TCategoryRecord* current = Current();
      if (current && current->parent == 0) NewCategory(current);
      break;
    }
    case kEntryMerge:
      Merge();
      break;
    default:
      RunCommand(entry);
      return;
  }
  emit CommandStateChanged();
}

void CCatOpView::NewCategory(TCategoryRecord* parent) {
  CommitListEditor();
  std::uint32_t created = 0;
  // The fifth argument offers the debit/credit choice only for a main category. The sixth is the
  // initial kind, debit here.
  TNameDialog dialog(
      parent ? QStringLiteral("Nouvelle sous-catégorie") : QStringLiteral("Nouvelle catégorie"),
      QStringLiteral("&Nom :"), QString(), static_cast<int>(kCategoryNameMaxChars), !parent, true,
      [&](const std::string& name, bool debit) {
        // The parent is looked up again: nothing else runs while the dialog
        // is open, but the record is not held across the user's typing.
        TCategoryRecord* p = parent ? db_.FindCategory(parent->id) : nullptr;
        // Returning false keeps the dialog open with the typed text. created records the new id
        // for the cursor.
        TCategoryRecord* c = CreateCategory(db_, name, p, debit);
        if (c) created = c->id;
        return c != nullptr;
      },
      this);
  RunDialog(dialog);
  // A storage error thrown in the rule closed the dialog as rejected and is rethrown here, before
  // any refresh.
  dialog.RethrowFailure();
  // Stays 0 on cancel or refusal, so nothing is refreshed.
  if (created) Changed(created);
}

void CCatOpView::ModifyCategory(TCategoryRecord& category) {
  CommitListEditor();
  // The id is kept because the rule looks the record up again and does not hold the reference
  // across the dialog.
  const std::uint32_t id = category.id;
  const bool main = category.parent == 0;
  bool changed = false;
  TNameDialog dialog(
      Q(RenameCaption(category)), QStringLiteral("&Nom :"), Q(category.name),
      static_cast<int>(kCategoryNameMaxChars), main, category.debit != 0,
      [&](const std::string& name, bool debit) {
        TCategoryRecord* c = db_.FindCategory(id);
        // If the category no longer exists, true closes the dialog without a change.
        if (!c) return true;
        // A main category can change its kind too. A sub-category only gets a new name.
        changed = main ? RenameCategory(db_, *c, name, debit) : RenameCategory(db_, *c, name);
        return changed;
      },
      this);
  RunDialog(dialog);
  dialog.RethrowFailure();
  if (changed) Changed(id);
}

void CCatOpView::DeleteCategory(TCategoryRecord& category) {
  CommitListEditor();
  // Where the cursor goes: a sub-category's main category, else the next
  // main category, else the one before ("Divers" at the top).
  std::uint32_t cursor = category.parent;
  if (!cursor) {
    if (QTreeWidgetItem* item = tree_->ItemOf(category.id)) {
      const int index = tree_->indexOfTopLevelItem(item);
      QTreeWidgetItem* next = tree_->topLevelItem(index + 1);
      cursor = TCategoryPane::CategoryOf(next ? next : tree_->topLevelItem(index - 1));
    }
  }
  // False on refusal or on No, in which case nothing is refreshed. MarkSlot lets the rule clear
  // the mark when the marked category goes.
  if (!DeleteCategoryWithRules(db_, category, TCategoryDeleteFrom::Pane, tree_->MarkSlot())) {
    return;
  }
  // The rule may have changed the mark, so its bold display is redrawn.
  tree_->ShowMark();
  Changed(cursor);
}

void CCatOpView::Merge() {
  TCategoryRecord* into = Current();
  TCategoryRecord* from = tree_->Marked() ? db_.FindCategory(tree_->Marked()) : nullptr;
  // Checked again because RunMenuEntry can be called directly, not only from an enabled entry.
  if (!into || !from || !MergeCommand(db_, from->id, into->id).enabled) return;
  CommitListEditor();
  // The id is kept for the cursor after the merge.
  const std::uint32_t into_id = into->id;
  if (!MergeCategories(db_, *from, *into, tree_->MarkSlot())) return;
  tree_->ShowMark();
  Changed(into_id);
}

void CCatOpView::Detail(std::uint32_t category) {
  // Inside the main window the movement view replaces the dialog. Elsewhere a window lists the
  // operations linked to the category.
  if (ShowMovementsInMode6(this, CategoryParameter(category))) return;
  TLinkedOperationsWindow window(Q(CategoryDetailCaption(db_, category)),
                                 LinkedRows(db_, OperationsOfCategory(db_, category)), this);
  RunDialog(window);
}

void CCatOpView::Changed(std::optional<std::uint32_t> cursor) {
  // The refresh refills the tree first, so the cursor is set on the new items.
  AfterChange();
  if (cursor) tree_->SetCurrentCategory(*cursor);
}

// --- CProjetView -----------------------------------------------------------------------------

CProjetView::CProjetView(TDatabase& db, CAccountListPane& list, QWidget* parent)
    : CSideView(QStringLiteral("Projets"), new TProjectPane(db), db, list, parent),
      projects_(static_cast<TProjectPane*>(View())) {
  setObjectName("CProjetView");
  // Same wiring as the category pane: the cursor updates commands, and a right click moves the
  // cursor before the menu.
  connect(projects_, &QListWidget::currentItemChanged, this, &CPane::CommandStateChanged);
  connect(projects_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    projects_->setCurrentItem(projects_->itemAt(pos));
    ShowContextMenu(projects_->viewport()->mapToGlobal(pos));
  });
}

void CProjetView::Refresh(unsigned bits) {
  // The project pane decides for itself which refresh bits concern it.
  projects_->Refresh(bits);
}

TProjectRecord* CProjetView::Current() const {
  const std::optional<std::uint32_t> id = projects_->CurrentProject();
  return id && *id ? db_.FindProject(*id) : nullptr;
}

bool CProjetView::Shown() const {
  // The pane counts as shown only while the list displays its project column.
  return list_ && list_->Box().List().Settings().project_column;
}

bool CProjetView::HandlesCommand(int id) const {
  // "Pro&jets" is the list's; "&Tous les projets" and "&Filtrer sur un
  // projet..." belong to the analysis views.
  return id >= kCmdProjectNew && id <= kCmdProjectDetail;
}

bool CProjetView::CommandEnabled(int id) const {
  // New needs no selection. The others need the pane shown and a real project, so none are enabled
  // on "[Aucun]". Close also needs the project to be open.
  if (id == kCmdProjectNew) return true;
  if (!HandlesCommand(id) || !Shown()) return false;
  const TProjectRecord* project = Current();
  if (!project) return false;
  return id != kCmdProjectClose || project->open;
}

void CProjetView::RunCommand(int id) {
  if (!CommandEnabled(id)) return;
  // Null only for New, because CommandEnabled rejected every other case that would need a project.
  TProjectRecord* project = Current();
  switch (id) {
    case kCmdProjectNew:
      NewProject();
      break;
    case kCmdProjectRename:
      RenameProject(*project);
      break;
    case kCmdProjectDelete: {
      CommitListEditor();
      // The cursor goes to the next project, else the one before.
      const int row = projects_->row(projects_->ItemOf(project->id));
      QListWidgetItem* next =
          projects_->item(row + 1) ? projects_->item(row + 1) : projects_->item(row - 1);
      const std::uint32_t cursor = TProjectPane::ProjectOf(next);
      if (DeleteProjectAsked(db_, *project)) Changed(cursor);
      break;
    }
    case kCmdProjectClose: {
      CommitListEditor();
      // Closing keeps the project in the list, so the cursor stays on it.
      const std::uint32_t cursor = project->id;
      if (CloseProjectAsked(db_, *project)) Changed(cursor);
      break;
    }
    case kCmdProjectDetail: {
      // Same choice as the category detail: the movement view in the main window, otherwise a
      // dialog.
      if (ShowMovementsInMode6(this, ProjectParameter(project->id))) break;
      TLinkedOperationsWindow window(Q(ProjectDetailCaption(*project)),
                                     LinkedRows(db_, OperationsOfProject(db_, project->id)), this);
      RunDialog(window);
      break;
    }
    default:
      break;
  }
  emit CommandStateChanged();
}

QMenu* CProjetView::BuildContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  // 0 stands for a separator in this sequence.
  for (int id : std::initializer_list<int>{kCmdProjectNew, kCmdProjectRename, kCmdProjectDelete,
                                           kCmdProjectClose, 0, kCmdProjectDetail}) {
    if (id == 0) {
      menu->addSeparator();
    } else {
      AddEntry(*menu, TextOf(id), id, CommandEnabled(id));
    }
  }
  return menu;
}

void CProjetView::NewProject() {
  CommitListEditor();
  std::uint32_t created = 0;
  // Projects have no kind: the dialog offers none and the rule ignores the bool.
  TNameDialog dialog(
      Q(kNewProjectCaption), QStringLiteral("&Libellé :"), QString(),
      static_cast<int>(kProjectLabelMaxChars), false, true,
      [&](const std::string& label, bool) {
        TProjectRecord* p = CreateProject(db_, label);
        if (p) created = p->id;
        return p != nullptr;
      },
      this);
  RunDialog(dialog);
  dialog.RethrowFailure();
  if (created) Changed(created);
}

void CProjetView::RenameProject(TProjectRecord& project) {
  CommitListEditor();
  const std::uint32_t id = project.id;
  bool renamed = false;
  TNameDialog dialog(
      Q(kRenameProjectCaption), QStringLiteral("&Libellé :"), Q(project.label),
      static_cast<int>(kProjectLabelMaxChars), false, true,
      [&](const std::string& label, bool) {
        TProjectRecord* p = db_.FindProject(id);
        // A vanished project closes the dialog without a change. A refused label returns false and
        // keeps the dialog open.
        if (!p) return true;
        renamed = ledgora::RenameProject(db_, *p, label);
        return renamed;
      },
      this);
  RunDialog(dialog);
  dialog.RethrowFailure();
  if (renamed) Changed(id);
}

// Same order as the category pane: refresh, then cursor.
void CProjetView::Changed(std::optional<std::uint32_t> cursor) {
  AfterChange();
  if (cursor) projects_->SetCurrentProject(*cursor);
}

}  // namespace ledgora::app
