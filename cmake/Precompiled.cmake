# Precompiled headers: the heavy outside headers (the standard library, JSON, Qt,
# GoogleTest) are parsed once per target instead of once per source file.
# Nothing here changes what a source must include itself.
option(VESKAR_PCH "Precompile the heavy outside headers" ON)

set(VESKAR_PCH_PLAIN
  <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <stdexcept> <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp>)
set(VESKAR_PCH_QT ${VESKAR_PCH_PLAIN}
  <QByteArray> <QColor> <QFuture> <QImage> <QObject> <QPainter> <QString> <QTimer>)
set(VESKAR_PCH_UI ${VESKAR_PCH_QT}
  <QBoxLayout> <QLabel> <QPushButton> <QWidget>)
set(VESKAR_PCH_TEST_PLAIN ${VESKAR_PCH_PLAIN} <gtest/gtest.h> <gmock/gmock.h>)
set(VESKAR_PCH_TEST_QT ${VESKAR_PCH_UI} <QTest> <gtest/gtest.h> <gmock/gmock.h>)

# veskar_pch(<target> PLAIN|QT|UI|TEST_PLAIN|TEST_QT)
function(veskar_pch target kind)
  if(VESKAR_PCH)
    target_precompile_headers(${target} PRIVATE ${VESKAR_PCH_${kind}})
  endif()
endfunction()
