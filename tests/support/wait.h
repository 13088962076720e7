#pragma once

#include <QTest>

namespace veskar::test {

// Runs the event loop until `done` holds. There is no time limit here: a test that
// never gets there is ended by ctest's timeout, so a slow machine only makes it slower.
template <typename Done>
void waitUntil(Done done) {
  while (!done())
    QTest::qWait(5);
}

} // namespace veskar::test
