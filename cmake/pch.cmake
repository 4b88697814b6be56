# Precompiled headers: the Qt and standard headers nearly every source reads,
# compiled once and reused by every target of the same kind (libraries are
# compiled -fPIC, programs -fPIE, so each kind has its own donor).

set(RAVIO_PCH_HEADERS
  <QAbstractItemModel> <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox>
  <QDate> <QDateTime> <QDebug> <QDialog> <QFile> <QFileInfo> <QFormLayout> <QFrame>
  <QHBoxLayout> <QHash> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QList>
  <QMap> <QPainter> <QPushButton> <QSet> <QSqlError> <QSqlQuery> <QSqlQueryModel>
  <QSqlRecord> <QStatusBar> <QString> <QStringList> <QTableView> <QTextStream> <QTimer>
  <QToolBar> <QVBoxLayout> <QVariant> <QVector> <QWidget>
  <algorithm> <functional> <memory> <optional> <stdexcept> <utility> <vector>)

file(WRITE ${CMAKE_BINARY_DIR}/pch_donor.cpp "// compiles the precompiled header\n")
file(WRITE ${CMAKE_BINARY_DIR}/pch_donor_main.cpp "int main() { return 0; }\n")

# Shared libraries are compiled without the <target>_EXPORTS definition
# (nothing uses it), which would make every library's definitions differ.
add_library(ravio_pch_lib SHARED ${CMAKE_BINARY_DIR}/pch_donor.cpp)
target_link_libraries(ravio_pch_lib PRIVATE ravio_qt)
target_precompile_headers(ravio_pch_lib PRIVATE ${RAVIO_PCH_HEADERS})
set_target_properties(ravio_pch_lib PROPERTIES AUTOMOC OFF DEFINE_SYMBOL "")

# A subsystem library or a program's window library.
function(ravio_use_pch target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    return()
  endif()
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_precompile_headers(${target} REUSE_FROM ravio_pch_lib)
endfunction()

# The test programs' donor lives in tests/ (Qt Test defines the folder of the
# target's build as QT_TESTCASE_BUILDDIR).
function(ravio_add_test_pch_donor)
  add_executable(ravio_pch_test ${CMAKE_BINARY_DIR}/pch_donor_main.cpp)
  target_link_libraries(ravio_pch_test PRIVATE ravio_qt Qt6::Test)
  ravio_test_code_options(ravio_pch_test)
  target_precompile_headers(ravio_pch_test PRIVATE ${RAVIO_PCH_HEADERS} <QtTest> <QSignalSpy>)
  set_target_properties(ravio_pch_test PROPERTIES AUTOMOC OFF)
endfunction()

# Test code is compiled without optimisation and with line tables only: a
# test file of QCOMPARE-heavy functions compiles in less than half the time,
# and a failing test still shows file and line.
function(ravio_test_code_options target)
  target_compile_options(${target} PRIVATE -O0 -g1)
endfunction()

# A test program (links Qt Test).
function(ravio_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM ravio_pch_test)
endfunction()
