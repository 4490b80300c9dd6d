// Tests on a real X display: the program starts its own Xvfb, so it needs no display of its own
// and never touches the user's. Listing the tests starts nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "runtime/skin.h"
#include "support/xvfb_server.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  XvfbServer server;
  if (!server.start()) {
    std::fprintf(stderr, "cannot start the test X server: %s\n", server.error().c_str());
    return 1;
  }
  qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
  qputenv("QT_QPA_PLATFORM", "xcb");
  int code = 0;
  {
    QApplication app(argc, argv);
    ApplySkin(app);
    code = RUN_ALL_TESTS();
  }
  return code;
}
