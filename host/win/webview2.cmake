# The WebView2 backend and the Windows program, included by host/CMakeLists.txt.

# The WebView2 SDK, one version, restored into the build folder at configure time.
set(VENDRILO_WEBVIEW2_VERSION 1.0.4314.35)
set(VENDRILO_WEBVIEW2_RESTORE ${CMAKE_BINARY_DIR}/webview2-sdk)
set(VENDRILO_WEBVIEW2_SDK
    ${VENDRILO_WEBVIEW2_RESTORE}/packages/microsoft.web.webview2/${VENDRILO_WEBVIEW2_VERSION})
if(NOT EXISTS ${VENDRILO_WEBVIEW2_SDK}/build/native/include/WebView2.h)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/win/webview2_sdk.csproj.in
                 ${VENDRILO_WEBVIEW2_RESTORE}/webview2_sdk.csproj @ONLY)
  message(STATUS "Restoring the WebView2 SDK ${VENDRILO_WEBVIEW2_VERSION}")
  execute_process(
    COMMAND dotnet restore webview2_sdk.csproj --packages packages
    WORKING_DIRECTORY ${VENDRILO_WEBVIEW2_RESTORE}
    RESULT_VARIABLE restored
    OUTPUT_VARIABLE restoreOutput
    ERROR_VARIABLE restoreOutput)
  if(NOT restored EQUAL 0)
    message(FATAL_ERROR "dotnet restore of the WebView2 SDK failed:\n${restoreOutput}")
  endif()
endif()
# The runtime version this SDK was made for, which the environment's options report.
file(STRINGS ${VENDRILO_WEBVIEW2_SDK}/build/native/include/WebView2EnvironmentOptions.h
     VENDRILO_WEBVIEW2_TARGET REGEX "define CORE_WEBVIEW_TARGET_PRODUCT_VERSION")
string(REGEX MATCH "[0-9.]+\"$" VENDRILO_WEBVIEW2_TARGET "${VENDRILO_WEBVIEW2_TARGET}")
string(REPLACE "\"" "" VENDRILO_WEBVIEW2_TARGET "${VENDRILO_WEBVIEW2_TARGET}")
set(VENDRILO_WEBVIEW2_LOADER ${VENDRILO_WEBVIEW2_SDK}/build/native/x64/WebView2Loader.dll)

# WebView2.h includes "EventToken.h", which MinGW-w64 spells eventtoken.h.
set(VENDRILO_WEBVIEW2_SHIM ${CMAKE_CURRENT_BINARY_DIR}/webview2-shim)
file(WRITE ${VENDRILO_WEBVIEW2_SHIM}/EventToken.h "#include <eventtoken.h>\n")

file(GLOB VENDRILO_WV2_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win/*.cpp)
add_library(vendrilo_wv2 STATIC ${VENDRILO_WV2_SOURCES})
target_include_directories(vendrilo_wv2 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win)
# The SDK's headers are not ours to keep free of warnings.
target_include_directories(vendrilo_wv2 SYSTEM PUBLIC ${VENDRILO_WEBVIEW2_SDK}/build/native/include
                                                      ${VENDRILO_WEBVIEW2_SHIM})
# COM objects are released through their interface, never deleted through it: COM's
# interfaces have no virtual destructor, by design.
target_compile_options(vendrilo_wv2 PRIVATE -Wno-non-virtual-dtor)
# The backend's bridge channel, compiled in as text.
set(VENDRILO_WV2_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated/win)
vendrilo_text_header(${CMAKE_CURRENT_SOURCE_DIR}/win/wv2_bridge_channel.js
                     ${VENDRILO_WV2_GENERATED}/wv2_bridge_channel_js.hpp kWv2BridgeChannelJs)
target_include_directories(vendrilo_wv2 PRIVATE ${VENDRILO_WV2_GENERATED})
# Windows 10 APIs (per-monitor DPI); the program needs Windows 10 or later.
target_compile_definitions(vendrilo_wv2 PUBLIC _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_compile_definitions(vendrilo_wv2
                           PRIVATE VENDRILO_WEBVIEW2_TARGET_VERSION=L"${VENDRILO_WEBVIEW2_TARGET}")
target_link_libraries(vendrilo_wv2 PUBLIC vendrilo_core vendrilo_embedded ole32 oleaut32 uuid
                                          shell32 shlwapi comctl32 user32 gdi32 dwmapi)

# The program: a GUI program (no console), its resources, and the loader beside it.
set(VENDRILO_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(VENDRILO_ICON_FILE ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/plselvork.vendrilo.ico)
set(VENDRILO_MANIFEST_FILE ${CMAKE_CURRENT_SOURCE_DIR}/win/vendrilo-serwis.manifest)
configure_file(win/resources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/resources.rc @ONLY)
add_executable(vendrilo-serwis WIN32 main.cpp program_services.cpp ${CMAKE_CURRENT_BINARY_DIR}/resources.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/resources.rc APPEND PROPERTY OBJECT_DEPENDS
             ${VENDRILO_ICON_FILE} ${VENDRILO_MANIFEST_FILE})
target_link_libraries(vendrilo-serwis PRIVATE vendrilo_wv2)
add_custom_command(
  TARGET vendrilo-serwis POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VENDRILO_WEBVIEW2_LOADER}
          $<TARGET_FILE_DIR:vendrilo-serwis>/WebView2Loader.dll
  VERBATIM)
