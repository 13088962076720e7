#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8("تلمار"));
  window.resize(1200, 800);
  window.show();
  return app.exec();
}
