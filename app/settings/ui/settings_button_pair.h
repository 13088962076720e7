#pragma once

#include <QWidget>

class QBoxLayout;
class QPushButton;

namespace veskar::settings {

// Two buttons of a settings card ("settingsButtonPair"): sharing one line, the first at
// the start, or stacked at full width, the first on top, while the window is compact.
class SettingsButtonPair : public QWidget {
  Q_OBJECT
public:
  SettingsButtonPair(QPushButton* first, QPushButton* second, QWidget* parent = nullptr);
  bool stacked() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Stacks or lines up the buttons for the window's width now.
  void followWindow();
  QBoxLayout* layout_;
};

} // namespace veskar::settings
