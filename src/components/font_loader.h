#pragma once

#include <QStringList>

namespace ovra::ui {

// Registers the typefaces bundled into the component kit (Work Sans, Apfel Grotezk and the Font
// Awesome solid, regular and brands cuts) with the application's font database. Call once after
// the QGuiApplication exists and before the first QML file is loaded. Returns the families that
// were registered; a font that fails to load is reported on the component kit's log category.
QStringList loadBundledFonts();

// Family names as the QML side uses them.
inline constexpr const char* kTextFamily = "Work Sans";
inline constexpr const char* kDisplayFamily = "Apfel Grotezk";
inline constexpr const char* kGlyphFamily = "Font Awesome 6 Free";
inline constexpr const char* kBrandGlyphFamily = "Font Awesome 6 Brands";

} // namespace ovra::ui
