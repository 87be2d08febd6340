# Small helpers shared by the subsystem folders.

include(${CMAKE_CURRENT_LIST_DIR}/MirvakLayers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MirvakPrecompiledHeaders.cmake)

# mirvak_own_include_root(<target> <folder> <scope>)
# Gives <target> an include root that holds only <folder> (as a link named after it), so that
# "images/ImageDocument.h" resolves only for targets that link the images library: an include of a
# layer a library does not link fails to compile.
function(mirvak_own_include_root target folder scope)
    get_filename_component(name ${folder} NAME)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# mirvak_add_library(<name> [PUBLIC <deps...>] [PRIVATE <deps...>])
# One static library per subsystem folder, from every .cpp/.h below that folder (a folder named
# entry is left out: it holds a program's main). PUBLIC lists what the library's headers show,
# PRIVATE what only its sources use.
function(mirvak_add_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/entry/")
    add_library(${name} STATIC ${sources})
    mirvak_set_layer(${name})
    mirvak_own_include_root(${name} ${CMAKE_CURRENT_SOURCE_DIR} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    mirvak_is_model_layer(${MIRVAK_LAYER} model)
    if(model)
        mirvak_use_precompiled_headers(${name} model)
    else()
        mirvak_use_precompiled_headers(${name} widgets)
    endif()
endfunction()

# mirvak_add_test_suite(<name> [GUI] LIBS <deps...>)
# One test program per tests/ folder, from every .cpp in that folder, discovered by CTest.
# GUI suites get a QApplication, the others a QCoreApplication; both run offscreen.
function(mirvak_add_test_suite name)
    cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE mirvak_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE mirvak_test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} mirvak_test_support GTest::gtest GTest::gmock Qt6::Test)
    mirvak_use_precompiled_headers(${name} tests)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # Cases are named by their suites' name generators; the values printed beside them would
        # only repeat or garble those names.
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mirvak_use_precompiled_headers_below(<folder>): the precompiled headers for every program and
# library defined in <folder> and its subfolders: the tests' kind for those that link the tests'
# support library, the widgets kind for the others.
function(mirvak_use_precompiled_headers_below folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(mirvak_test_support IN_LIST links)
            mirvak_use_precompiled_headers(${target} tests)
        else()
            mirvak_use_precompiled_headers(${target} widgets)
        endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        mirvak_use_precompiled_headers_below(${subfolder})
    endforeach()
endfunction()
