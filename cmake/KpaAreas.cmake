# Every area is a folder. Its own files are core: standard C++ only, compiled without
# any Qt include path, so a Qt header there fails to build. Its ui/ subfolder holds
# its widget files, which all go into the one GUI library kpa_gui.
#
# The areas depend only downwards; KPA_LAYERS lists, for each area, the areas whose
# headers it may include (res/ holds dialog tables anyone may use). The check
# (tests/layering/check_layers.cmake) runs as a test and fails on an include that
# climbs a layer or reaches from core code into a ui/ folder.
set(KPA_LAYERS
  "platform:platform"
  "state:state,platform"
  "link:link,state,platform"
  "dsp:dsp,link,state,platform"
  "filter:filter,dsp,link,state,platform"
  "pages:pages,dsp,link,state,platform"
  "files:files,filter,pages,dsp,link,state,platform"
  "app:app,files,filter,pages,dsp,link,state,platform")

set_property(GLOBAL PROPERTY KPA_GUI_SOURCES "")

function(kpa_core_area name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB core CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/*.cpp")
  # The program's main is the one file of an area that belongs to no library.
  list(FILTER core EXCLUDE REGEX "/app/main\\.cpp$")
  # Listing the headers lets AUTOMOC see a Q_OBJECT added later.
  file(GLOB gui CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/ui/*.cpp" "${PROJECT_SOURCE_DIR}/${name}/ui/*.h")
  set_property(GLOBAL APPEND PROPERTY KPA_GUI_SOURCES ${gui})
  set(deps "")
  foreach(d IN LISTS ARG_DEPENDS)
    list(APPEND deps kpa_${d})
  endforeach()
  list(APPEND deps ${ARG_LIBS})
  if(core)
    add_library(kpa_${name} STATIC ${core})
    set(scope PUBLIC)
  else()
    add_library(kpa_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(kpa_${name} ${scope} "${PROJECT_SOURCE_DIR}")
  target_link_libraries(kpa_${name} ${scope} ${deps} Threads::Threads)
  target_compile_definitions(kpa_${name} ${scope} KPA_VERSION="${PROJECT_VERSION}")
endfunction()

function(kpa_gui_library)
  get_property(gui GLOBAL PROPERTY KPA_GUI_SOURCES)
  file(GLOB res_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/res/*.qrc")
  add_library(kpa_gui STATIC ${gui} ${res_files})
  set_target_properties(kpa_gui PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(kpa_gui PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(kpa_gui PUBLIC kpa_core Qt6::Widgets)
endfunction()
