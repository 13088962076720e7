#pragma once

class QCoreApplication;

namespace veskar::shell {

// Gives Qt's own texts (the file, folder and print dialogs, the standard buttons) in
// Arabic, from the Arabic translations Qt ships. False when they are not installed;
// those texts then stay in English.
bool installArabicQtTexts(QCoreApplication& app);

} // namespace veskar::shell
