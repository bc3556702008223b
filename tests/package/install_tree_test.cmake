# Installs the build in BUILD into a scratch prefix WORK/prefix and checks the installed files,
# name by name (the Debian package's own files, lintian's overrides, are not among them); then
# runs the installed radeziz (and radeziz-preview when PREVIEW is true) on the installed
# example, and asks man (when MAN is given) to find each installed page by name.
# PREVIEW, CHECK and GEN say whether radeziz-preview, radeziz-check and radeziz-gen were built.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with status ${status}:\n${output}")
endif()

set(programs radeziz)
if(PREVIEW)
  list(APPEND programs radeziz-preview)
endif()
if(CHECK)
  list(APPEND programs radeziz-check)
endif()
if(GEN)
  list(APPEND programs radeziz-gen)
endif()
set(expected
    share/doc/radeziz/README.md
    share/doc/radeziz/changelog.gz
    share/doc/radeziz/copyright
    share/doc/radeziz/docs/check-codes.md
    share/doc/radeziz/docs/example-compare.png
    share/doc/radeziz/docs/example-flat.png
    share/doc/radeziz/docs/example-preview.png
    share/doc/radeziz/docs/gen-perceptual-flat.png
    share/doc/radeziz/docs/guide-fog-flat.png
    share/doc/radeziz/docs/guide-fog-map.png
    share/doc/radeziz/docs/performance.md
    share/doc/radeziz/docs/reliability.md
    share/doc/radeziz/docs/testing.md
    share/doc/radeziz/examples/base.wad
    share/doc/radeziz/examples/mix.hb
    share/doc/radeziz/examples/night.wad)
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " expected_text "${expected}")
  string(REPLACE ";" "\n  " installed_text "${installed}")
  message(FATAL_ERROR "installed files differ\nexpected:\n  ${expected_text}\n"
                      "installed:\n  ${installed_text}")
endif()

# Every relative link of the installed README (a page, a picture) names an installed file.
set(doc ${prefix}/share/doc/radeziz)
file(READ ${doc}/README.md readme)
# A "]" in a list item upsets CMake's lists: each link target is marked without one.
string(REPLACE "](" "<link>(" readme "${readme}")
string(REGEX MATCHALL "<link>\\([^)]+\\)" links "${readme}")
set(dead "")
foreach(link IN LISTS links)
  string(REGEX REPLACE "^<link>\\(([^)#]*).*\\)$" "\\1" target "${link}")
  if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
    continue()
  endif()
  if(NOT EXISTS ${doc}/${target})
    list(APPEND dead ${target})
  endif()
endforeach()
if(dead)
  message(FATAL_ERROR "the installed README.md links to files not installed: ${dead}")
endif()
list(LENGTH links link_count)
if(link_count LESS 5)
  message(FATAL_ERROR "the installed README.md has ${link_count} links; its links were not read")
endif()

# The installed programs run from their new place, on the installed example.
set(run ${WORK}/run)
block()
  # The same run and checks as the bundled example's own test.
  set(TOOL ${prefix}/bin/radeziz)
  set(EXAMPLES ${prefix}/share/doc/radeziz/examples)
  set(WORK ${run})
  include(${CMAKE_CURRENT_LIST_DIR}/../../examples/run_example.cmake)
endblock()
if(PREVIEW)
  execute_process(COMMAND ${prefix}/bin/radeziz-preview RadEZIz.WAD --palette base.wad
                          -o ${run}/mix.png
                  WORKING_DIRECTORY ${run} RESULT_VARIABLE status OUTPUT_QUIET)
  file(READ ${run}/mix.png signature LIMIT 8 HEX)
  if(NOT status EQUAL 0 OR NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "the installed radeziz-preview ended with status ${status}")
  endif()
endif()

if(GEN)
  # The installed generator on the palette of the installed example.
  execute_process(COMMAND ${prefix}/bin/radeziz-gen base.wad --fade 203040 -o ${run}/fog.wad
                  WORKING_DIRECTORY ${run} RESULT_VARIABLE status OUTPUT_QUIET)
  # A PWAD of the map and then its record: more than the map's 8732 bytes alone.
  file(SIZE ${run}/fog.wad size)
  file(READ ${run}/fog.wad identification LIMIT 4 HEX)
  if(NOT status EQUAL 0 OR NOT identification STREQUAL "50574144" OR size LESS_EQUAL 8732)
    message(FATAL_ERROR "the installed radeziz-gen ended with status ${status}")
  endif()
endif()

# man finds the pages below the prefix by name, as it does for ~/.local.
if(MAN)
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${prefix}/share/man
                            ${MAN} -w ${program}
                    RESULT_VARIABLE status OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT found STREQUAL "${prefix}/share/man/man1/${program}.1.gz")
      message(FATAL_ERROR "man -w ${program} found '${found}' (status ${status})")
    endif()
  endforeach()
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed and checked")
