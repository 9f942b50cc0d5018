// The calculator's own pictures, drawn in code at first request: the
// currency icons (24 x 24), the packed bitmaps of the bank's logo and of the
// about box, the swap bitmap, the cursors and the program icon; and the flags
// of the currency library.
//
// Pictures drawn "transparent" use light grey (192, 192, 192) as their
// transparent colour, as they are stored.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace ledgora::convertix {

inline constexpr unsigned kAboutPicture = 129;  // packed, 64 x 48
inline constexpr unsigned kBankLogo = 145;      // packed, 40 x 30
inline constexpr unsigned kHandCursor = 146;    // 32 x 32
inline constexpr unsigned kSwapBitmap = 148;    // 24 x 24
inline constexpr unsigned kSwapCursor = 149;    // 32 x 32
inline constexpr int kCurrencyIconSize = 24;

// The icon 131 to 143 of a currency button, on its grey background; null
// for another identifier.
QPixmap CurrencyIcon(unsigned id);
// A packed picture (kAboutPicture, kBankLogo) unpacked; null when it cannot
// be unpacked, and then it is not drawn.
QPixmap PackedPicture(unsigned id);
QPixmap SwapBitmap();
QCursor PictureCursor(unsigned id);
QIcon ProgramIcon();

// The picture with its light grey pixels made transparent.
QPixmap TransparentGrey(const QPixmap& picture);

// A flag bitmap of the currency library (9001 to 9021); null when the
// library does not have it.
QPixmap LibraryFlag(unsigned id);

}  // namespace ledgora::convertix
