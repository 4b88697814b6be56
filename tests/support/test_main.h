#pragma once
// Several test classes in one program per subsystem: each tst_*.cpp registers
// its class with RAVIO_TEST_MAIN (a widget test) or RAVIO_TEST_GUILESS_MAIN,
// and the program runs the class named by its first argument ("tst_board"),
// handing the other arguments to Qt Test. Every class still runs in a process
// of its own: ctest starts the program once per class.

#include <QObject>
#include <functional>
#include <memory>

namespace RavioTest {
enum class AppKind { Widgets, Core };
using Factory = std::function<std::unique_ptr<QObject>()>;
// The name is the test file's base name, taken from its path.
int Register(const char* sourceFile, AppKind kind, Factory make);
}

#define RAVIO_TEST_REGISTER_(TestClass, kind)                                                   \
    namespace {                                                                                  \
    const int ravioTestRegistered_##TestClass = RavioTest::Register(                             \
        __FILE__, kind, [] { return std::unique_ptr<QObject>(std::make_unique<TestClass>()); }); \
    }

#define RAVIO_TEST_MAIN(TestClass) RAVIO_TEST_REGISTER_(TestClass, RavioTest::AppKind::Widgets)
#define RAVIO_TEST_GUILESS_MAIN(TestClass) RAVIO_TEST_REGISTER_(TestClass, RavioTest::AppKind::Core)
