#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

int main(int argc, char** argv) {
#ifdef VESKAR_TEST_SCREEN
  // A program whose tests need a screen of a given size names it: the offscreen platform
  // shows that screen, run by ctest or alone, unless the environment names a screen itself.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::string_view(platform) == "offscreen")
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" VESKAR_TEST_SCREEN, 1);
#endif
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  return RUN_ALL_TESTS();
}
