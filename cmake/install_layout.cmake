# Where `cmake --install` puts the programs. Two layouts:
#
#   folders (default)  the self-contained folders the programs expect, below the prefix:
#                        kestrine/{kestrine, engine/ostrel + parts + data, Themes/, guide/}
#                        gadget/{Client/ostrel + parts + data, Themes/}
#   fhs                the layout of the Debian packages, below /usr:
#                        lib/brindlefold/ostrel/          the engine, its parts, the dialog helper
#                        lib/brindlefold/kestrine/        the designer and its private engine
#                                                         (engine/), Themes -> the shared themes,
#                                                         guide -> the shared guide
#                        share/brindlefold/ostrel/        the engine's data files, linked from
#                                                         beside both engines
#                        share/brindlefold/themes/        the shipped themes
#                        share/brindlefold/guide/         the theme guide the designer shows
#                        /etc/brindlefold/ostrel.conf     linked from beside both engines
#                        bin/ostrel, bin/kestrine         links to the programs
#
# The designer keeps an engine folder of its own because the engine resolves paths relative to
# the folder above its own (the designer's folder), and the engine finds its neighbours through
# the resolved path of its program file, so links to data files are followed but a linked
# engine folder would move that folder.
#
# Every file belongs to one of two components, which the packages follow: `ostrel` (the engine
# and its data) and `kestrine` (the designer with its engine copy, the shipped themes, desktop
# integration).
set(BF_INSTALL_LAYOUT "folders" CACHE STRING "Install layout: folders or fhs")
set_property(CACHE BF_INSTALL_LAYOUT PROPERTY STRINGS folders fhs)
if(NOT BF_INSTALL_LAYOUT MATCHES "^(folders|fhs)$")
  message(FATAL_ERROR "BF_INSTALL_LAYOUT must be folders or fhs, not '${BF_INSTALL_LAYOUT}'")
endif()

# Engine folders as pairs of folder and component.
if(BF_INSTALL_LAYOUT STREQUAL "fhs")
  set(BF_INSTALL_ENGINE_DIRS "lib/brindlefold/ostrel=ostrel" "lib/brindlefold/kestrine/engine=kestrine")
  set(BF_INSTALL_ENGINE_DATA_DIR share/brindlefold/ostrel)
  set(BF_INSTALL_DESIGNER_DIR lib/brindlefold/kestrine)
  set(BF_INSTALL_THEMES_DIRS share/brindlefold/themes)
  set(BF_INSTALL_CONFIG_DIR /etc/brindlefold)
else()
  set(BF_INSTALL_ENGINE_DIRS "kestrine/engine=ostrel" "gadget/Client=ostrel")
  set(BF_INSTALL_DESIGNER_DIR kestrine)
  set(BF_INSTALL_THEMES_DIRS kestrine/Themes gadget/Themes)
endif()

# Symbolic links made in the build tree and installed as links.
set(BF_INSTALL_LINKS_DIR ${CMAKE_BINARY_DIR}/install-links)

# Installs a link named `name` into `destination` that points at `target` (relative or absolute).
function(bf_install_link name target destination component)
  string(MAKE_C_IDENTIFIER "${destination}/${name}" slot)
  set(link ${BF_INSTALL_LINKS_DIR}/${slot}/${name})
  file(MAKE_DIRECTORY ${BF_INSTALL_LINKS_DIR}/${slot})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# Splits an engine folder entry "folder=component" into BF_DIR and BF_COMPONENT.
macro(bf_split_engine_dir entry)
  string(REPLACE "=" ";" bf_pair "${entry}")
  list(GET bf_pair 0 BF_DIR)
  list(GET bf_pair 1 BF_COMPONENT)
endmacro()

# Programs and loadable parts of the engine.
function(bf_install_engine_targets)
  foreach(entry IN LISTS BF_INSTALL_ENGINE_DIRS)
    bf_split_engine_dir(${entry})
    install(TARGETS ${ARGN}
            RUNTIME DESTINATION ${BF_DIR} COMPONENT ${BF_COMPONENT}
            LIBRARY DESTINATION ${BF_DIR} COMPONENT ${BF_COMPONENT})
  endforeach()
endfunction()

# Files read beside the engine. In the fhs layout they are installed once into `shared_dir`
# (owned by the engine package) and linked from beside each engine.
function(bf_install_beside_engines shared_dir)
  if(BF_INSTALL_LAYOUT STREQUAL "fhs")
    install(FILES ${ARGN} DESTINATION ${shared_dir} COMPONENT ostrel)
    foreach(file IN LISTS ARGN)
      get_filename_component(name ${file} NAME)
      foreach(entry IN LISTS BF_INSTALL_ENGINE_DIRS)
        bf_split_engine_dir(${entry})
        # Relative links, so an installation below another root (a package being checked, a
        # chroot) finds its own files. The packages install below /usr.
        set(shared ${shared_dir})
        if(NOT IS_ABSOLUTE ${shared})
          set(shared /usr/${shared})
        endif()
        file(RELATIVE_PATH target /usr/${BF_DIR} ${shared}/${name})
        bf_install_link(${name} ${target} ${BF_DIR} ${BF_COMPONENT})
      endforeach()
    endforeach()
  else()
    foreach(entry IN LISTS BF_INSTALL_ENGINE_DIRS)
      bf_split_engine_dir(${entry})
      install(FILES ${ARGN} DESTINATION ${BF_DIR} COMPONENT ${BF_COMPONENT})
    endforeach()
  endif()
endfunction()

# Data files read beside the engine (built, architecture-independent).
function(bf_install_engine_data)
  bf_install_beside_engines("${BF_INSTALL_ENGINE_DATA_DIR}" ${ARGN})
endfunction()

# The installation's settings file read beside the engine.
function(bf_install_engine_files)
  bf_install_beside_engines("${BF_INSTALL_CONFIG_DIR}" ${ARGN})
endfunction()

# The designer program; in the fhs layout its themes folder is a link to the shared themes.
function(bf_install_designer_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${BF_INSTALL_DESIGNER_DIR} COMPONENT kestrine)
  if(BF_INSTALL_LAYOUT STREQUAL "fhs")
    bf_install_link(Themes ../../../share/brindlefold/themes ${BF_INSTALL_DESIGNER_DIR} kestrine)
  endif()
endfunction()

# Shipped themes: bf_install_themes(DIRECTORY dir/) or bf_install_themes(FILES f... SUBFOLDER name).
function(bf_install_themes)
  cmake_parse_arguments(ARG "" "DIRECTORY;SUBFOLDER" "FILES" ${ARGN})
  foreach(dir IN LISTS BF_INSTALL_THEMES_DIRS)
    if(ARG_DIRECTORY)
      install(DIRECTORY ${ARG_DIRECTORY} DESTINATION ${dir} COMPONENT kestrine)
    else()
      install(FILES ${ARG_FILES} DESTINATION ${dir}/${ARG_SUBFOLDER} COMPONENT kestrine)
    endif()
  endforeach()
endfunction()

# The theme guide beside the designer (guide/, with its pictures in guide/pictures/); in the fhs
# layout it lies with the shared data and the designer's guide folder is a link to it. It is not
# put below share/doc: slim installations leave that folder out, and the designer shows the guide.
function(bf_install_guide)
  cmake_parse_arguments(ARG "" "" "FILES;PICTURES" ${ARGN})
  if(BF_INSTALL_LAYOUT STREQUAL "fhs")
    set(guide share/brindlefold/guide)
    bf_install_link(guide ../../../share/brindlefold/guide ${BF_INSTALL_DESIGNER_DIR} kestrine)
  else()
    set(guide ${BF_INSTALL_DESIGNER_DIR}/guide)
  endif()
  install(FILES ${ARG_FILES} DESTINATION ${guide} COMPONENT kestrine)
  install(FILES ${ARG_PICTURES} DESTINATION ${guide}/pictures COMPONENT kestrine)
endfunction()
