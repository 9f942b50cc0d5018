/*
 * Draws in code each picture the calculator shows: the currency icons as coins, the bank's logo,
 * the about picture, the swap arrows and cursor, and the program icon; it also loads the flags
 * from the currency library. The bank logo and the about picture go through the packed format.
 * PackedResource draws them, saves them as 8-bit indexed BMP and packs them with PackBitmap;
 * PackedPicture unpacks them and loads the BMP back. The icons and the swap bitmap are filled with
 * kGrey, the colour that TransparentGrey masks out. Currency icons are drawn once and then served
 * from a function-local cache.
 */
#include "convertix/convertix_pictures.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "convertix/packed_bitmap.h"
#include "eurolib/orveuro32.h"

namespace ledgora::convertix {

namespace {

// The background of the icons, the swap bitmap and the about picture, and the colour
// TransparentGrey makes transparent; any drawn pixel of exactly this grey would vanish with it.
const QColor kGrey(192, 192, 192);
const QColor kBankBlue(0, 51, 153);
const QColor kBankRed(204, 0, 0);

// What each currency icon shows: the currency's usual symbol on a coin.
struct TIconLook {
  // The resource id CurrencyIcon is asked for; kIconLooks holds ids 131 to 143, and any other id
  // finds no entry.
  unsigned id;
  const char* symbol;
  // An opaque ARGB value: the 0xFF alpha byte keeps QColor(look.coin) fully opaque.
  QRgb coin;
};
const TIconLook kIconLooks[] = {
    {131, "F", 0xFF2050C0},   {132, "Pta", 0xFFC02020}, {133, "FB", 0xFF202020},
    {134, "DM", 0xFF303030},  {135, "€", 0xFF1030A0},   {136, "mk", 0xFF2060C0},
    {137, "L", 0xFF208040},   {138, "LF", 0xFF40A0E0},  {139, "ƒ", 0xFFE07000},
    {140, "Esc", 0xFF108030}, {141, "S", 0xFFC01818},   {142, "£", 0xFF189048},
    {143, "Δρχ", 0xFF2070D0},
};

QPixmap DrawIcon(const TIconLook& look) {
  QImage image(kCurrencyIconSize, kCurrencyIconSize, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter p(&image);
  // The coin without smoothing, so that its edge never blends into the
  // transparent grey.
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(look.coin));
  p.drawEllipse(1, 1, 21, 21);
  p.setPen(Qt::white);
  QFont font("DejaVu Sans");
  font.setBold(true);
  const int length = QString::fromUtf8(look.symbol).size();
  // Size by symbol length in UTF-16 units: "F" or "€" (one unit) gets 13 px, "DM" gets 9 px, and
  // "Pta", "Esc" or "Δρχ" gets 7 px, so longer symbols still fit the 22-pixel coin.
  font.setPixelSize(length == 1 ? 13 : length == 2 ? 9 : 7);
  p.setFont(font);
  // Like the coin's edge, unsmoothed text leaves no half-tone pixels between white and the coin
  // colour, and none next to the grey that gets masked.
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.drawText(QRect(1, 1, 22, 22), Qt::AlignCenter, QString::fromUtf8(look.symbol));
  p.end();
  return QPixmap::fromImage(image);
}

QImage DrawBankLogo() {
  // A blue tile with the bank's initial, on a red base line.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kBankRed);
  p.drawRect(QRectF(4, 25, 32, 3));
  p.setBrush(kBankBlue);
  p.drawRoundedRect(QRectF(8, 1, 24, 22), 4, 4);
  p.setPen(Qt::white);
  QFont font("DejaVu Serif");
  font.setBold(true);
  font.setPixelSize(18);
  p.setFont(font);
  p.drawText(QRectF(8, 1, 24, 22), Qt::AlignCenter, "O");
  return image;
}

QImage DrawAboutPicture() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter p(&image);
  // A pile of coins and a note.
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(40, 140, 60));
  p.drawRect(4, 8, 34, 20);
  p.setPen(Qt::white);
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(14);
  p.setFont(font);
  p.drawText(QRect(4, 8, 34, 20), Qt::AlignCenter, "€");
  for (int i = 0; i < 4; ++i) {
    p.setPen(QColor(96, 64, 0));
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(30, 34 - 6 * i, 28, 10);
  }
  return image;
}

// The packed resources, as they are stored.
std::vector<unsigned char> PackedResource(unsigned id) {
  QImage image;
  if (id == kBankLogo) {
    image = DrawBankLogo();
  } else if (id == kAboutPicture) {
    image = DrawAboutPicture();
  } else {
    return {};
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Converted to an 8-bit palette image before saving, so the BMP handed to PackBitmap is an
  // indexed bitmap rather than 32-bit.
  image.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP");
  const auto packed =
      PackBitmap(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())));
  return packed ? *packed : std::vector<unsigned char>{};
}

// Draws within box as fractions of its size; for SwapBitmap's 20×20 box at (2,2), the up arrow's
// tip is at (8,2) and its shaft runs from x 6 to 10. The down arrow mirrors it, with its tip at
// (16,22).
void DrawArrows(QPainter& p, const QRectF& box, const QColor& colour) {
  // An arrow up on the left, an arrow down on the right.
  const qreal w = box.width(), h = box.height();
  const qreal x = box.left(), y = box.top();
  QPainterPath up;
  up.moveTo(x + w * 0.30, y);
  up.lineTo(x + w * 0.55, y + h * 0.35);
  up.lineTo(x + w * 0.40, y + h * 0.35);
  up.lineTo(x + w * 0.40, y + h);
  up.lineTo(x + w * 0.20, y + h);
  up.lineTo(x + w * 0.20, y + h * 0.35);
  up.lineTo(x + w * 0.05, y + h * 0.35);
  up.closeSubpath();
  QPainterPath down;
  down.moveTo(x + w * 0.70, y + h);
  down.lineTo(x + w * 0.45, y + h * 0.65);
  down.lineTo(x + w * 0.60, y + h * 0.65);
  down.lineTo(x + w * 0.60, y);
  down.lineTo(x + w * 0.80, y);
  down.lineTo(x + w * 0.80, y + h * 0.65);
  down.lineTo(x + w * 0.95, y + h * 0.65);
  down.closeSubpath();
  p.setPen(QColor(0, 0, 0));
  p.setBrush(colour);
  p.drawPath(up);
  // The down arrow is the same colour darkened by a factor of 1.3, so the two arrows stay apart
  // when they overlap in the middle.
  p.setBrush(colour.darker(130));
  p.drawPath(down);
}

}  // namespace

QPixmap TransparentGrey(const QPixmap& picture) {
  // A null picture comes back unchanged, with no mask built from it.
  if (picture.isNull()) return picture;
  QPixmap out = picture;
  // MaskInColor hides exactly the pixels equal to kGrey, which is why the icons are drawn on kGrey
  // without smoothing.
  out.setMask(picture.createMaskFromColor(kGrey, Qt::MaskInColor));
  return out;
}

QPixmap CurrencyIcon(unsigned id) {
  static QHash<unsigned, QPixmap> cache;
  // Only ids found in kIconLooks are stored. An unknown id is searched again on each call and
  // gives a null pixmap.
  if (auto it = cache.find(id); it != cache.end()) return *it;
  for (const TIconLook& look : kIconLooks) {
    if (look.id == id) return cache[id] = DrawIcon(look);
  }
  return {};
}

// Rebuilds a picture from its packed bytes: an empty or unpackable result gives a null pixmap.
QPixmap PackedPicture(unsigned id) {
  const std::vector<unsigned char> packed = PackedResource(id);
  const auto bitmap = UnpackBitmap(packed);
  if (!bitmap) return {};
  QPixmap pixmap;
  pixmap.loadFromData(bitmap->data(), static_cast<uint>(bitmap->size()), "BMP");
  return pixmap;
}

QPixmap SwapBitmap() {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter p(&image);
  DrawArrows(p, QRectF(2, 2, 20, 20), QColor(0, 102, 204));
  p.end();
  return QPixmap::fromImage(image);
}

QCursor PictureCursor(unsigned id) {
  if (id == kSwapCursor) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawArrows(p, QRectF(4, 4, 22, 24), Qt::white);
    p.end();
    // Hotspot at (15,15), the middle of the 32×32 image, which is where the arrows are drawn.
    return QCursor(QPixmap::fromImage(image), 15, 15);
  }
  // The hand over the about box's link.
  return QCursor(Qt::PointingHandCursor);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32}) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The icon is drawn in 32-unit coordinates; at 16 pixels the scale is 0.5, so both sizes come
    // from the same drawing.
    const qreal s = size / 32.0;
    p.scale(s, s);
    p.setPen(QColor(32, 32, 32));
    p.setBrush(QColor(0, 51, 153));
    p.drawRoundedRect(QRectF(3, 1, 26, 30), 3, 3);
    p.setBrush(QColor(200, 230, 200));
    p.drawRect(QRectF(6, 4, 20, 8));
    p.setBrush(QColor(230, 180, 40));
    for (int r = 0; r < 3; ++r) {
      // A 3×3 keypad: columns at x 6, 13 and 20, rows at y 15, 20 and 25, each key 5×3 units.
      for (int c = 0; c < 3; ++c) p.drawRect(QRectF(6 + 7 * c, 15 + 5 * r, 5, 3));
    }
    p.setPen(kBankRed);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(9);
    p.setFont(font);
    p.drawText(QRectF(6, 3, 20, 10), Qt::AlignCenter, "€");
    p.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QPixmap LibraryFlag(unsigned id) {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  // Asks the currency library for the bitmap resource. A status other than kResourceFound, or a
  // null data pointer, gives a null pixmap, and the caller then has no flag to show.
  if (GetDllEuroResource(kResourceBitmap, id, &data, &size) != kResourceFound || data == nullptr) {
    return {};
  }
  QPixmap pixmap;
  pixmap.loadFromData(data, static_cast<uint>(size), "BMP");
  return pixmap;
}

}  // namespace ledgora::convertix
