# The Windows installer that scripts/package-windows builds: the target `installer` makes
# vendrilo-serwis-setup-<version>.exe in the build folder from windows_installer.nsi, with
# the program stripped and the WebView2 loader beside it.
# Without NSIS (a Windows runner that only builds the program) there is no such target.
find_program(VENDRILO_MAKENSIS makensis)
if(NOT VENDRILO_MAKENSIS)
  message(STATUS "makensis not found: no installer target")
  return()
endif()

set(VENDRILO_INSTALLER_FILES ${CMAKE_BINARY_DIR}/installer-files)
set(VENDRILO_INSTALLER ${CMAKE_BINARY_DIR}/vendrilo-serwis-setup-${PROJECT_VERSION}.exe)
add_custom_command(
  OUTPUT ${VENDRILO_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VENDRILO_INSTALLER_FILES}
  COMMAND ${CMAKE_STRIP} -o ${VENDRILO_INSTALLER_FILES}/vendrilo-serwis.exe
          $<TARGET_FILE:vendrilo-serwis>
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE_DIR:vendrilo-serwis>/WebView2Loader.dll ${VENDRILO_INSTALLER_FILES}
  # -WX: a warning of makensis fails the build.
  COMMAND ${VENDRILO_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION}
          -DPROGRAM_DIR=${VENDRILO_INSTALLER_FILES}
          -DICON=${PROJECT_SOURCE_DIR}/host/resources/icons/plselvork.vendrilo.ico
          -DOUTFILE=${VENDRILO_INSTALLER} ${CMAKE_CURRENT_LIST_DIR}/windows_installer.nsi
  DEPENDS vendrilo-serwis ${CMAKE_CURRENT_LIST_DIR}/windows_installer.nsi
          ${PROJECT_SOURCE_DIR}/host/resources/icons/plselvork.vendrilo.ico
  COMMENT "Building the installer"
  VERBATIM)
add_custom_target(installer DEPENDS ${VENDRILO_INSTALLER})
