# Small helpers shared by the subsystem folders.

# mirvak_add_library(<name> LIBS <deps...>)
# One static library per subsystem folder, from every .cpp/.h in that folder.
function(mirvak_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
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
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # Cases are named by their suites' name generators; the values printed beside them would
        # only repeat or garble those names.
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
