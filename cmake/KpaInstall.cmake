# What the build puts beside the program, and what `cmake --install` puts into the
# prefix. The program, its AtUsbHid library and the default .cfg files share one
# folder, <prefix>/lib/kpa_cp: the program loads the library from its own folder
# first and "2CH Initialize" takes "Default.cfg" and "Default #2.cfg" from there.
# <prefix>/bin/kpa_cp is a link to the program; the program's folder is that of
# the link's target, so the program finds its files when started through it.
include(GNUInstallDirs)

# The default .cfg files, written by the program's own .cfg writer from the
# start-up state, beside the built program as well as in the installed one.
add_executable(make_default_cfg app/tools/make_default_cfg.cpp)
target_link_libraries(make_default_cfg PRIVATE kpa_core)
set(KPA_DEFAULT_CFG_FILES "${PROJECT_BINARY_DIR}/Default.cfg" "${PROJECT_BINARY_DIR}/Default #2.cfg")
set(kpa_tool_runner "")
if(KPA_SANITIZE STREQUAL "thread")
  # ThreadSanitizer needs the address space layout it expects (as the tests do).
  set(kpa_tool_runner setarch ${CMAKE_HOST_SYSTEM_PROCESSOR} -R)
endif()
# A build rule may not name an output with "#", so a stamp stands for both files.
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/default_cfg.stamp"
                   COMMAND ${kpa_tool_runner} $<TARGET_FILE:make_default_cfg> "${PROJECT_BINARY_DIR}"
                   COMMAND ${CMAKE_COMMAND} -E touch "${PROJECT_BINARY_DIR}/default_cfg.stamp"
                   DEPENDS make_default_cfg
                   COMMENT "Writing the default .cfg files"
                   VERBATIM)
add_custom_target(default_cfg ALL DEPENDS "${PROJECT_BINARY_DIR}/default_cfg.stamp")
add_dependencies(kpa_cp default_cfg)

set(KPA_INSTALL_PROGRAM_DIR "lib/kpa_cp")
install(TARGETS kpa_cp RUNTIME DESTINATION "${KPA_INSTALL_PROGRAM_DIR}")
install(TARGETS AtUsbHid LIBRARY DESTINATION "${KPA_INSTALL_PROGRAM_DIR}")
install(FILES ${KPA_DEFAULT_CFG_FILES} DESTINATION "${KPA_INSTALL_PROGRAM_DIR}")
cmake_path(RELATIVE_PATH KPA_INSTALL_PROGRAM_DIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}" OUTPUT_VARIABLE kpa_link_dir)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  message(STATUS \"Installing: \${bin}/kpa_cp -> ${kpa_link_dir}/kpa_cp\")
  file(CREATE_LINK \"${kpa_link_dir}/kpa_cp\" \"\${bin}/kpa_cp\" SYMBOLIC)
")
install(FILES res/kpa_cp.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES res/icon175.png DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps" RENAME kpa_cp.png)
# udev reads the rules of packages from lib/udev/rules.d (never a multiarch folder).
install(FILES link/udev/70-kpa-cp-bridges.rules link/udev/99-ftdi-latency.rules DESTINATION lib/udev/rules.d)
