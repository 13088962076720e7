#include "windows/windows_host.h"

#include "host_platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <windows.h>

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

namespace veskar::host::windows {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: a BOOL, TRUE for a dark title bar.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

void openOwnConsole() {
  if (!AllocConsole()) return;
  FILE* stream = nullptr;
  freopen_s(&stream, "CONOUT$", "w", stdout);
  if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

std::optional<std::uint32_t> appsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

void applyTitleBarTheme(HWND window) {
  const TitleBarChoice choice = titleBarChoice(appsUseLightTheme());
  if (choice == TitleBarChoice::unchanged) return;
  const BOOL dark = choice == TitleBarChoice::dark ? TRUE : FALSE;
  DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof dark);
}

ThemeMessage themeMessageOf(const MSG& msg) {
  if (msg.message == WM_DWMCOLORIZATIONCOLORCHANGED) return ThemeMessage::colorizationChanged;
  if (msg.message == WM_SETTINGCHANGE) return ThemeMessage::settingChanged;
  return ThemeMessage::other;
}

// The name of the setting a WM_SETTINGCHANGE names in its lParam, if any.
std::u16string_view settingNameOf(const MSG& msg) {
  if (msg.message != WM_SETTINGCHANGE || msg.lParam == 0) return {};
  return std::u16string_view(reinterpret_cast<const char16_t*>(msg.lParam));
}

// Chooses one window's title bar again when Windows announces a change of the
// light/dark setting, and when Qt gives the window a new native handle. It belongs
// to the window and goes with it.
class TitleBarThemeFollower final : public QObject, public QAbstractNativeEventFilter {
public:
  explicit TitleBarThemeFollower(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TitleBarThemeFollower() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    const HWND handle = currentHandle();
    if (handle != nullptr && msg->hwnd == handle &&
        announcesThemeChange(themeMessageOf(*msg), settingNameOf(*msg)))
      applyTitleBarTheme(handle);
    return false; // Qt goes on handling the message
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WinIdChange)
      if (const HWND handle = currentHandle()) applyTitleBarTheme(handle);
    return false;
  }

private:
  // The window's native handle as it is now (Qt may make a new one), without making one.
  HWND currentHandle() const { return reinterpret_cast<HWND>(window_->internalWinId()); }

  QWidget* window_;
};

} // namespace

void attachConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (IsDebuggerPresent()) openOwnConsole();
}

ComApartment::ComApartment() {
  // The result is not examined: Qt's own OleInitialize on this thread asks for the same.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

ComApartment::~ComApartment() {
  CoUninitialize();
}

std::vector<std::string> commandLineArguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (arguments == nullptr) return out;
  for (int i = 1; i < count; ++i)
    out.push_back(wideToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(arguments[i]))));
  LocalFree(arguments);
  return out;
}

void followSystemTitleBarTheme(QWidget* window) {
  // The native window exists from here on, still hidden.
  applyTitleBarTheme(reinterpret_cast<HWND>(window->winId()));
  new TitleBarThemeFollower(window);
}

bool selectFileInFolder(const QString& absoluteFilePath) {
  const std::wstring path = QDir::toNativeSeparators(absoluteFilePath).toStdWString();
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)) || item == nullptr) return false;
  // With no children given, the item's parent folder opens with the item selected.
  const HRESULT result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  CoTaskMemFree(item);
  return SUCCEEDED(result);
}

} // namespace veskar::host::windows
