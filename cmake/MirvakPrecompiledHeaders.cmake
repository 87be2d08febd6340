# Precompiled headers: the standard, Qt, QCoro and GoogleTest headers most sources include, compiled
# once for each kind of target and reused by every target of that kind (REUSE_FROM). All targets
# here compile with the same flags (-fPIC included, which Qt asks of programs too); the Qt module
# definitions that differ between them are not tested by these headers, and -Winvalid-pch reports a
# precompiled header the compiler refuses. Only third-party headers go in: a header of this project
# in them would let a library see a layer it does not link, and a model library's headers hold no
# widget header. ccache caches these compiles with sloppiness pch_defines,time_macros.
#
# The program and the fuzzers also compile without them (-DMIRVAK_PRECOMPILED_HEADERS=OFF, and
# fuzz/), so every source still includes what it uses.
option(MIRVAK_PRECOMPILED_HEADERS "Precompile the standard, Qt, QCoro and GoogleTest headers" ON)

# model: what every library may include.
set(MIRVAK_PCH_HEADERS_model
    <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <string> <type_traits> <utility> <variant> <vector>
    <QtCore/QBuffer> <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QElapsedTimer> <QtCore/QEventLoop> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QFuture>
    <QtCore/QFutureWatcher> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument>
    <QtCore/QJsonObject> <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer>
    <QtCore/QSet> <QtCore/QString> <QtCore/QStringList> <QtCore/QThread> <QtCore/QThreadPool>
    <QtCore/QTimer> <QtCore/QUrl> <QtCore/QUuid> <QtCore/QVariant>
    <QtGui/QColor> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPainterPath>
    <QtConcurrent/QtConcurrentRun> <QCoro/QCoroFuture> <QCoro/QCoroTask>)
set(MIRVAK_PCH_INCLUDES_model Qt6::Gui Qt6::Concurrent QCoro6::Core)

# widgets: the view libraries and the tools.
set(MIRVAK_PCH_HEADERS_widgets ${MIRVAK_PCH_HEADERS_model}
    <QtGui/QMouseEvent> <QtGui/QPaintEvent>
    <QtWidgets/QApplication> <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QPushButton>
    <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(MIRVAK_PCH_INCLUDES_widgets ${MIRVAK_PCH_INCLUDES_model} Qt6::Widgets)

# tests: the test programs and their support libraries (all of them link GoogleTest). No Qt Test
# header: they test QT_TESTCASE_BUILDDIR, which names each program's own folder.
set(MIRVAK_PCH_HEADERS_tests ${MIRVAK_PCH_HEADERS_widgets}
    <QtCore/QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)
set(MIRVAK_PCH_INCLUDES_tests ${MIRVAK_PCH_INCLUDES_widgets} GTest::gmock)
set(MIRVAK_PCH_LINKS_tests GTest::gtest)

# mirvak_use_precompiled_headers(<target> <model|widgets|tests>)
function(mirvak_use_precompiled_headers target kind)
    if(NOT MIRVAK_PRECOMPILED_HEADERS)
        return()
    endif()
    set(owner mirvak_pch_${kind})
    if(NOT TARGET ${owner})
        # The target that compiles the headers, from one empty source. The compiler takes a
        # precompiled header only where every macro it was made with is defined the same: it links
        # Qt Core (and GoogleTest for the tests), which every target of its kind links, and takes
        # only the include directories of the rest (whose definitions, QT_WIDGETS_LIB or
        # QT_TESTCASE_BUILDDIR, differ from target to target).
        set(source ${PROJECT_BINARY_DIR}/precompiled-headers/${kind}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "")
        add_library(${owner} OBJECT ${source})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
        target_link_libraries(${owner} PRIVATE Qt6::Core ${MIRVAK_PCH_LINKS_${kind}})
        foreach(library IN LISTS MIRVAK_PCH_INCLUDES_${kind})
            target_include_directories(${owner} SYSTEM PRIVATE
                $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
        endforeach()
        target_precompile_headers(${owner} PRIVATE ${MIRVAK_PCH_HEADERS_${kind}})
        target_compile_options(${owner} PRIVATE -Winvalid-pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
