#pragma once

#include "kit/color_scheme.h"
#include "kit/ui/tap_frame.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>

#include <functional>

class QVariantAnimation;

namespace veskar::settings {

// Sets `label`'s text in the theme's muted colour (secondary texts of the settings).
void settingsCardsMute(QLabel* label);

// A titled card of the settings page: the title in small bold muted type above a
// rounded outlined card holding `child`, padded 12 on a compact window, 16 otherwise,
// or not at all with `noPadding`.
class SettingsGroup : public QWidget {
  Q_OBJECT
public:
  SettingsGroup(const QString& title, QWidget* child, bool noPadding = false, QWidget* parent = nullptr);
  QFrame* card() const { return card_; }
  int contentPadding() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void updatePadding();
  // Colours from the current theme, again after every theme switch.
  void applyTheme();
  QLabel* heading_ = nullptr;
  QFrame* card_ = nullptr;
  bool noPadding_ = false;
};

// One line of a settings card: icon, title with subtitle, an optional view at its
// end. Only with `onTap` is it clickable: hand cursor, and a rounded background of the
// icon colour (10 % dark, 5 % light) fading in and out over 120 ms while hovered; and
// reached by Tab and run by Space or Return, as a button is.
class SettingsRow : public kit::TapFrame {
  Q_OBJECT
public:
  static constexpr int kFadeMs = 120;
  struct Params {
    QIcon icon; // none: the row starts with its title
    QColor iconColor = QColor(0x3B, 0x82, 0xF6);
    QString title;
    QString subtitle;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
    // When set, iconColor is the installed theme's colour of this role, whichever theme.
    kit::Argb kit::ColorScheme::*iconColorRole = nullptr;
  };
  explicit SettingsRow(Params params, QWidget* parent = nullptr);

  void setSubtitle(const QString& text);
  void setIcon(const QIcon& icon);
  // The hover background's opacity now (0 when not hovered).
  double hoverLevel() const { return hover_; }
  QColor hoverColor() const;
  QVariantAnimation* fade() const { return fade_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void fadeTo(double target);
  void applyTheme();
  Params params_;
  QIcon shownIcon_;
  QLabel* icon_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QVariantAnimation* fade_ = nullptr;
  double hover_ = 0;
};

// A label showing one icon at `size` pixels, drawn again whenever the theme changes (for
// icons of a theme role, settingsIcon with a role).
class SettingsIconLabel : public QLabel {
  Q_OBJECT
public:
  SettingsIconLabel(const QIcon& icon, int size, QWidget* parent = nullptr);
  void setIcon(const QIcon& icon);

protected:
  void changeEvent(QEvent* event) override;

private:
  QIcon icon_;
  int size_;
};

// A 1-pixel line indented 8 pixels at both ends in the outline colour at 60 %.
class SettingsDivider : public QWidget {
  Q_OBJECT
public:
  explicit SettingsDivider(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// A small icon and a muted note, top-aligned.
class SettingsHint : public QWidget {
  Q_OBJECT
public:
  SettingsHint(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const;

protected:
  void changeEvent(QEvent* event) override;

private:
  void applyTheme();
  QLabel* text_ = nullptr;
};

} // namespace veskar::settings
