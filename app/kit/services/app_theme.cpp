#include "kit/services/app_theme.h"

#include <optional>

namespace veskar::kit {
namespace {

std::optional<AppTheme>& currentSlot() {
  static std::optional<AppTheme> theme;
  return theme;
}

QString px(int v) {
  return QString::number(v) + QStringLiteral("px");
}

// Qt weights on the 100..900 scale are the CSS weights.
QFont::Weight qtWeight(int cssWeight) {
  return static_cast<QFont::Weight>(cssWeight);
}

} // namespace

QString cssColor(Argb argb) {
  return QColor::fromRgba(argb).name(QColor::HexArgb);
}
QString cssColor(const QColor& color) {
  return color.name(QColor::HexArgb);
}

AppTheme AppTheme::lightTheme() {
  return AppTheme(ColorScheme::light());
}
AppTheme AppTheme::darkTheme() {
  return AppTheme(ColorScheme::dark());
}

DialogGeometry AppTheme::dialogGeometry(bool compact, const QColor& borderColor) {
  return DialogGeometry::of(compact, borderColor.rgba());
}

const AppTheme& AppTheme::current() {
  auto& slot = currentSlot();
  if (!slot) slot = darkTheme();
  return *slot;
}

void AppTheme::setCurrent(const AppTheme& theme) {
  currentSlot() = theme;
}

QPalette AppTheme::palette() const {
  const ColorScheme& s = scheme_;
  QPalette p;
  const auto set = [&p](QPalette::ColorRole role, Argb argb) {
    p.setColor(QPalette::All, role, toQColor(argb));
  };
  set(QPalette::Window, s.pageBackground);
  set(QPalette::WindowText, s.onSurface);
  set(QPalette::Base, s.surface);
  set(QPalette::AlternateBase, s.surfaceContainerHighest);
  set(QPalette::Text, s.onSurface);
  set(QPalette::PlaceholderText, s.hintText);
  set(QPalette::Button, s.surfaceContainerHighest);
  set(QPalette::ButtonText, s.onSurface);
  set(QPalette::BrightText, s.words(s.error));
  set(QPalette::Highlight, s.primary); // the primary colour of marks, as screens ask it of the palette
  set(QPalette::HighlightedText, s.onPrimary);
  set(QPalette::Link, s.words(s.primary));
  set(QPalette::LinkVisited, s.primaryContainer);
  set(QPalette::ToolTipBase, s.surface); // AppColors reads the brightness from it
  set(QPalette::ToolTipText, s.onSurface);
  set(QPalette::Light, s.surface);
  set(QPalette::Midlight, s.surfaceContainerHighest);
  set(QPalette::Mid, s.outline);
  set(QPalette::Dark, s.outline);
  set(QPalette::Shadow, 0xFF000000);
  const QColor disabledText = toQColor(withOpacity(s.onSurface, 0.38));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, disabledText);
  }
  return p;
}

QFont AppTheme::font() const {
  return font(TextStyle::bodyMedium);
}

QFont AppTheme::font(TextStyle style) const {
  const TextStyleSpec& spec = textStyleSpec(style);
  QFont f(QString::fromUtf8(kFontFamily.data(), static_cast<qsizetype>(kFontFamily.size())));
  f.setPixelSize(spec.pixelSize);
  f.setWeight(qtWeight(spec.weight));
  return f;
}

QString AppTheme::styleSheet() const {
  const ColorScheme& s = scheme_;
  QString css;
  const auto rule = [&css](const QString& selector, const QString& body) {
    css += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
  };
  const QString text = cssColor(s.onSurface);
  // The primary colour itself (rings, bars, tints), the shade its words take, and the
  // fill of a filled button, on which its white words read.
  const QString primary = cssColor(s.primary);
  const QString primaryWords = cssColor(s.words(s.primary));
  const Argb primaryFill = ColorScheme::filledUnder(s.primary, s.onPrimary);
  const Argb errorFill = ColorScheme::filledUnder(s.error, s.onError);
  const QString outline = cssColor(s.outline);

  // A label's text colour and every widget's font are the application palette's and
  // font's, or the widget's own: no rule names them for a kind of widget, since Qt draws
  // a widget that a rule matches in the rule's colour and font whatever the program set
  // on it. The theme's fonts for buttons and for the text styles named by the properties
  // textStyle and bold go into the widgets' own fonts (kit/ui/theme_decorations.h).
  rule("QMainWindow, QDialog, QFrame#page", "background-color: " + cssColor(s.pageBackground) + ";");

  rule("*[secondaryText=\"true\"]", "color: " + cssColor(s.onSurfaceVariant) + ";");

  rule("*[muted=\"true\"]", "color: " + cssColor(withOpacity(s.onSurface, 0.60)) + ";");
  // A row or box that stands on a light tint of the primary colour.
  rule("*[surface=\"tinted\"]", "background-color: " + cssColor(withOpacity(s.primary, 0.06)) + ";");

  // Kit views.
  rule("QFrame#gridTileCard", QString("background-color: %1; border: 1px solid %2; border-radius: 14px;")
                                  .arg(cssColor(s.surface), cssColor(withOpacity(s.outline, 0.22))));
  rule("QFrame#gridTileCard:hover", "background-color: " + cssColor(s.surfaceContainerHighest) + ";");
  rule("QScrollArea#emptyState, QWidget#emptyStateColumn", "background: transparent; border: none;");
  rule("QScrollArea#appDialogScroll", "background: transparent; border: none;");

  // App bar (kit::AppBar, whose title takes its font and colour from the kit).
  rule("QFrame#appBar, QToolBar", "background-color: " + cssColor(s.appBarBackground) + "; border: none;");

  // Cards: every frame whose property card is true, its corners by its property
  // cardRadius (kit::setThemeCard). A card whose colours the program paints itself (card
  // "painted") takes only its elevation from the theme, no rule.
  rule("QFrame[card=\"true\"]", QString("background-color: %1; border: 1px solid %2; border-radius: 12px;")
                                    .arg(cssColor(s.surface), outline));
  for (const int radius : kCardRadii)
    rule(QString("QFrame[card=\"true\"][cardRadius=\"%1\"]").arg(radius),
         "border-radius: " + px(radius) + ";");

  // Buttons: raised by default, outlined and text variants by the property variant.
  // An explicit text-align keeps a button's icon beside its label when the button is
  // wider than both: without it a right-to-left button draws the icon in the middle and
  // the label at the far end.
  rule("QPushButton", QString("background-color: %1; color: %2; border: none; border-radius: 8px; "
                              "padding: 12px 24px; text-align: center;")
                          .arg(cssColor(primaryFill), cssColor(s.onPrimary)));
  rule("QPushButton:hover", "background-color: " + cssColor(toQColor(primaryFill).darker(112)) + ";");
  rule("QPushButton:disabled",
       QString("background-color: %1; color: %2;")
           .arg(cssColor(withOpacity(s.onSurface, 0.12)), cssColor(withOpacity(s.onSurface, 0.38))));
  // The outlined button's border is 1.5 px in the colour of its words: style sheets draw
  // whole pixels only, so the kit draws it over the edge kept here (kit/ui/theme_decorations.h),
  // the button as large as a raised one.
  rule("QPushButton[variant=\"outlined\"]",
       QString("background-color: transparent; color: %1; border: 1px solid transparent; padding: 11px 23px;")
           .arg(primaryWords));
  rule("QPushButton[variant=\"text\"]",
       QString("background-color: transparent; color: %1; padding: 12px 16px;").arg(primaryWords));
  rule("QPushButton[variant=\"outlined\"]:hover, QPushButton[variant=\"text\"]:hover",
       "background-color: " + cssColor(withOpacity(s.primary, 0.08)) + ";");
  // A flat button is a text button: primary text on no fill.
  rule("QPushButton[flat=\"true\"]", QString("background-color: transparent; color: %1;").arg(primaryWords));
  rule("QPushButton[flat=\"true\"]:hover",
       "background-color: " + cssColor(withOpacity(s.primary, 0.08)) + ";");
  rule("QPushButton[tone=\"error\"]", "color: " + cssColor(s.words(s.error)) + ";");
  rule("QPushButton[tone=\"primary\"]", "color: " + primaryWords + ";");
  rule("QPushButton[tone=\"muted\"]", "color: " + cssColor(s.onSurfaceVariant) + ";");
  rule("QPushButton[tone=\"error\"][variant=\"raised\"]",
       "background-color: " + cssColor(errorFill) + "; color: " + cssColor(s.onError) + ";");
  // A tone colours the text of a button that is not filled, so a toned button without a
  // variant is a text button: never a coloured label on the primary fill. A raised
  // button keeps its fill and takes a text colour that reads on it.
  const QString toned =
      "QPushButton[tone=\"error\"], QPushButton[tone=\"primary\"], QPushButton[tone=\"muted\"]";
  rule(toned, "background-color: transparent;");
  rule("QPushButton[tone=\"error\"]:hover",
       "background-color: " + cssColor(withOpacity(s.error, 0.08)) + ";");
  rule("QPushButton[tone=\"primary\"]:hover, QPushButton[tone=\"muted\"]:hover",
       "background-color: " + cssColor(withOpacity(s.primary, 0.08)) + ";");
  rule("QPushButton[tone=\"error\"][variant=\"raised\"]:hover",
       "background-color: " + cssColor(toQColor(errorFill).darker(112)) + ";");
  rule("QPushButton[tone=\"primary\"][variant=\"raised\"]",
       QString("background-color: %1; color: %2;").arg(cssColor(primaryFill), cssColor(s.onPrimary)));
  rule("QPushButton[tone=\"primary\"][variant=\"raised\"]:hover",
       "background-color: " + cssColor(toQColor(primaryFill).darker(112)) + ";");
  rule("QPushButton[tone=\"muted\"][variant=\"raised\"]",
       QString("background-color: %1; color: %2;").arg(cssColor(s.surfaceContainerHighest), text));
  // Disabled buttons that are not filled grey their text (and outline) on no fill.
  const QString faded = cssColor(withOpacity(s.onSurface, 0.38));
  rule("QPushButton[variant=\"text\"]:disabled, QPushButton[variant=\"outlined\"]:disabled, "
       "QPushButton[flat=\"true\"]:disabled, " +
           toned.split(", ").join(":disabled, ") + ":disabled",
       QString("background-color: transparent; color: %1;").arg(faded));
  rule("QPushButton[variant=\"raised\"]:disabled, QPushButton[tone=\"error\"][variant=\"raised\"]:disabled, "
       "QPushButton[tone=\"primary\"][variant=\"raised\"]:disabled, "
       "QPushButton[tone=\"muted\"][variant=\"raised\"]:disabled",
       QString("background-color: %1; color: %2;").arg(cssColor(withOpacity(s.onSurface, 0.12)), faded));

  // Rows drawn as buttons stand at the start side: Qt mirrors text-align in a right-to-left
  // layout, so "left" is the start on either side (kit::setRowAtStart).
  rule("QPushButton[rowAtStart=\"true\"]", "text-align: left;");

  // Tool buttons that take the text and outlined looks of the push buttons (pagers, small
  // page actions); their menu opens from the whole button, without a native arrow box.
  const QString tools = "QToolButton[variant=\"text\"], QToolButton[variant=\"outlined\"]";
  rule(tools, QString("background-color: transparent; color: %1; border: none; border-radius: 8px; "
                      "padding: 6px 10px;")
                  .arg(primaryWords));
  rule("QToolButton[variant=\"outlined\"]", QString("border: 1px solid %1;").arg(outline));
  rule("QToolButton[variant=\"text\"]:hover, QToolButton[variant=\"outlined\"]:hover, "
       "QToolButton[variant=\"text\"]:pressed, QToolButton[variant=\"outlined\"]:pressed",
       "background-color: " + cssColor(withOpacity(s.primary, 0.08)) + ";");
  rule("QToolButton[variant=\"text\"]:disabled, QToolButton[variant=\"outlined\"]:disabled",
       "color: " + cssColor(withOpacity(s.onSurface, 0.38)) + ";");
  rule("QToolButton[variant=\"text\"]::menu-indicator, QToolButton[variant=\"outlined\"]::menu-indicator",
       "image: none; width: 0px;");

  // Input fields: filled, radius 10, outline border that turns primary and 2 px with focus.
  const QString inputs = "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox";
  rule(inputs, QString("background-color: %1; border: 1px solid %2; border-radius: 10px; padding: 14px 16px;")
                   .arg(cssColor(s.surfaceContainerHighest), outline));
  // Their text and hint colours are the palette's (the text colour and the theme's hint
  // colour): a rule's colour would come with a hint of its own, the same colour at half
  // its opacity. A drop-down's text is the palette's too: Qt draws the items of its open
  // list with the combo box's rule, whose colour would be drawn over an item's own (a bold
  // "all" in the primary colour).
  rule("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, "
       "QComboBox:focus",
       QString("border: 2px solid %1; padding: 13px 15px;").arg(primary));
  rule("*[error=\"true\"]", "border: 1px solid " + cssColor(s.inputErrorBorder) + ";");
  // The drop-down of a combo box: no box of its own, a small triangle in the field's muted
  // text colour at the field's end. The triangle is the top border of an empty arrow whose
  // side borders take the field's fill, so it needs no picture.
  const QString field = cssColor(s.surfaceContainerHighest);
  rule("QComboBox::drop-down", "subcontrol-origin: padding; subcontrol-position: center right; width: 24px; "
                               "border: none; background: transparent;");
  rule("QComboBox::down-arrow",
       QString("image: none; width: 0px; height: 0px; border-left: 5px solid %1; "
               "border-right: 5px solid %1; border-top: 6px solid %2; border-bottom: none;")
           .arg(field, cssColor(s.onSurfaceVariant)));
  rule("QComboBox::down-arrow:disabled",
       "border-top-color: " + cssColor(withOpacity(s.onSurface, 0.38)) + ";");
  // The list of an open drop-down: no colour of its own for the items, so that an item's
  // own colour and weight hold.
  rule("QComboBox QAbstractItemView",
       QString("background-color: %1; border: 1px solid %2; selection-background-color: %3; "
               "selection-color: %4;")
           .arg(cssColor(s.surface), outline, cssColor(withOpacity(s.primary, 0.16)), text));

  rule("QLabel[fieldLabel=\"true\"]", "color: " + cssColor(s.onSurfaceVariant) + ";");

  // Scroll bars: thin, a muted handle with round ends on no track, no arrows.
  rule("QScrollBar:vertical", "background: transparent; width: 8px; margin: 0px;");
  rule("QScrollBar:horizontal", "background: transparent; height: 8px; margin: 0px;");
  rule("QScrollBar::handle", "background: " + cssColor(withOpacity(s.onSurfaceVariant, 0.45)) +
                                 "; border-radius: 4px; min-width: 24px; min-height: 24px;");
  rule("QScrollBar::add-line, QScrollBar::sub-line", "width: 0px; height: 0px; border: none;");
  rule("QScrollBar::add-page, QScrollBar::sub-page", "background: transparent;");
  // Tabs: plain labels on the page, the chosen one in the primary colour and underlined.
  rule("QTabWidget::pane", "border: none; border-top: 1px solid " + outline + ";");
  rule("QTabBar::tab", QString("background: transparent; color: %1; border: none; "
                               "border-bottom: 2px solid transparent; padding: 8px 14px;")
                           .arg(cssColor(s.onSurfaceVariant)));
  rule("QTabBar::tab:selected",
       QString("color: %1; border-bottom: 2px solid %2; font-weight: 700;").arg(primaryWords, primary));
  rule("QTabBar::tab:hover", "background: " + cssColor(withOpacity(s.primary, 0.08)) + ";");

  // Chips.
  rule("QPushButton[chip=\"true\"]",
       QString("background-color: %1; color: %2; border: 1px solid %3; border-radius: 20px; "
               "padding: 8px 12px;")
           .arg(cssColor(s.surfaceContainerHighest), text, outline));
  // A chosen chip is filled with the primary colour, its label in the text colour where
  // that reads on it (the light theme's); the dark theme's light text does not, and its
  // label takes the dark text that does.
  const Argb chosenChipWords =
      contrastRatio(s.onSurface, s.primary) >= 4.5 ? s.onSurface : textOnFill(s.primary);
  rule("QPushButton[chip=\"true\"]:checked",
       QString("background-color: %1; color: %2;").arg(primary, cssColor(chosenChipWords)));

  // Floating action button.
  rule("QPushButton[fab=\"true\"]", "border-radius: 16px; padding: 16px;");

  // Dividers: one pixel thick, across a column (HLine) or down a row (VLine).
  rule("QFrame[frameShape=\"4\"]",
       QString("background-color: %1; border: none; min-height: 1px; max-height: 1px;").arg(outline));
  rule("QFrame[frameShape=\"5\"]",
       QString("background-color: %1; border: none; min-width: 1px; max-width: 1px;").arg(outline));

  // Menus and tool tips.
  rule("QMenu", QString("background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px;")
                    .arg(cssColor(s.surface), text, outline));
  rule("QMenu::item:selected", "background-color: " + cssColor(withOpacity(s.primary, 0.12)) + ";");
  rule("QToolTip", QString("background-color: %1; color: %2; border: 1px solid %3;")
                       .arg(cssColor(s.surface), text, outline));

  // Dialogs: the wide form by default, the compact form when the dialog sits at the bottom.
  const DialogGeometry wide = dialogGeometry(false, toQColor(withOpacity(s.outline, 0.30)));
  const DialogGeometry compact = dialogGeometry(true, toQColor(withOpacity(s.outline, 0.30)));
  const auto dialogShape = [&](const DialogGeometry& g) {
    return QString("background-color: %1; border-top-left-radius: %2; border-top-right-radius: %2; "
                   "border-bottom-left-radius: %3; border-bottom-right-radius: %3; %4")
        .arg(cssColor(s.surface), px(g.topRadius), px(g.bottomRadius),
             g.borderWidth > 0
                 ? QString("border: %1 solid %2;").arg(px(g.borderWidth), cssColor(g.borderColor))
                 : QString("border: none;"));
  };
  rule("QFrame#appDialogPanel", dialogShape(wide));
  rule("QFrame#appDialogPanel[compact=\"true\"]", dialogShape(compact));
  // A dialog's own scrolled parts show the panel through, not a white box on it.
  rule("QFrame#appDialogPanel QScrollArea, QFrame#appSheetPanel QScrollArea", "background: transparent;");
  rule("QFrame#appDialogBarrier", "background-color: " + cssColor(withOpacity(0xFF000000, 0.54)) + ";");
  rule("QFrame#appSheetPanel", QString("background-color: %1; border: none; border-top-left-radius: 20px; "
                                       "border-top-right-radius: 20px;")
                                   .arg(cssColor(s.surface)));
  rule("QFrame#appSheetHandle", QString("background-color: %1; border-radius: 2px;")
                                    .arg(cssColor(withOpacity(s.onSurfaceVariant, 0.4))));
  rule("QLabel#appSheetTitle", "font-size: 15px; font-weight: 700;");
  rule("QLabel#appDialogTitle, QLabel[dialogTitle=\"true\"]", "font-size: 18px; font-weight: 700;");
  rule("QLabel#appDialogMessage, QLabel[dialogMessage=\"true\"]",
       "font-size: 14px; color: " + cssColor(s.onSurfaceVariant) + ";");
  return css;
}

Brightness AppColors::brightnessOf(const QPalette& palette) {
  // The tool tip base is the theme's surface (see palette()). Style sheets rewrite a
  // widget's background roles (a transparent list reads as black, a paper as white) but
  // never this one.
  return palette.color(QPalette::ToolTipBase).lightness() < 128 ? Brightness::dark : Brightness::light;
}
QColor AppColors::successOf(const QPalette& p) {
  return toQColor(StatusColors::success(brightnessOf(p)));
}
QColor AppColors::warningOf(const QPalette& p) {
  return toQColor(StatusColors::warning(brightnessOf(p)));
}
QColor AppColors::errorOf(const QPalette& p) {
  return toQColor(StatusColors::error(brightnessOf(p)));
}

} // namespace veskar::kit
