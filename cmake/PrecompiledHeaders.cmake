# Precompiled headers: Qt's headers dominate every compile. GCC takes a precompiled header only
# where the options match (the sanitizers, -fPIC, the standard), and those are the same for
# every target, so one header per family is built once and reused by its targets
# (REUSE_FROM). Macros a family adds (QT_SERIALPORT_LIB, TREL_BIN_DIR) appear in none of these
# headers, so GCC accepts the header for them too; -Winvalid-pch would say otherwise.
option(TREL_PCH "Precompile the Qt and standard headers" ON)

set(_trel_pch_core
  <QByteArray> <QByteArrayView> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QList>
  <QObject> <QRegularExpression> <QSaveFile> <QString> <QStringList> <QStringView> <QTimer>
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque> <functional> <map> <memory>
  <mutex> <optional> <thread> <utility> <vector>)
set(_trel_pch_widgets ${_trel_pch_core}
  <QApplication> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit>
  <QPlainTextEdit> <QPushButton> <QVBoxLayout> <QWidget>)
set(_trel_pch_tests ${_trel_pch_widgets} <gtest/gtest.h> <gmock/gmock.h>)

# A family's header lives on a target of its own that links what the headers need.
function(_trel_pch_family family)
  add_library(trel_pch_${family} OBJECT ${CMAKE_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp)
  target_link_libraries(trel_pch_${family} PRIVATE ${ARGN})
  target_precompile_headers(trel_pch_${family} PRIVATE ${_trel_pch_${family}})
endfunction()

if(TREL_PCH)
  _trel_pch_family(core Qt6::Core)
  _trel_pch_family(widgets Qt6::Widgets)
  if(TREL_BUILD_TESTS)
    find_package(GTest REQUIRED)
    _trel_pch_family(tests Qt6::Widgets GTest::gtest GTest::gmock)
  endif()
endif()

# Compiles target with the precompiled header of family (core, widgets or tests).
function(trel_precompiled target family)
  if(TREL_PCH)
    target_precompile_headers(${target} REUSE_FROM trel_pch_${family})
  endif()
endfunction()
