# Checks every manual page in PAGES, the folder of the pages built (to be installed), and in
# SOURCE, the source folder, where a reader may open them with man -l too: groff -ww finds
# nothing to warn about, nor does mandoc -T lint when MANDOC is given; man -l (when MAN is
# given) renders each page without a message and within 80 columns; each page has the
# sections a reader looks for and names the other programs' pages under SEE ALSO; no
# placeholder is left; and the built pages carry VERSION in their footer.
file(GLOB built_pages ${PAGES}/*.1)
if(NOT built_pages)
  message(FATAL_ERROR "no manual pages in ${PAGES}")
endif()
# Every page of the source folder is built, so none is left uninstalled.
file(GLOB source_names RELATIVE ${SOURCE} ${SOURCE}/*.1)
set(programs "")
foreach(name IN LISTS source_names)
  if(NOT EXISTS ${PAGES}/${name})
    message(FATAL_ERROR "${name} is not configured into ${PAGES}: add it to man/CMakeLists.txt")
  endif()
  string(REGEX REPLACE "\\.1$" "" program ${name})
  list(APPEND programs ${program})
endforeach()
file(GLOB source_pages ${SOURCE}/*.1)
set(pages ${built_pages} ${source_pages})
if(NOT GROFF)
  message(FATAL_ERROR "groff not found: install groff-base")
endif()

set(problems "")
foreach(page IN LISTS pages)
  get_filename_component(name ${page} NAME)

  execute_process(COMMAND ${GROFF} -ww -z -man -Tutf8 ${page}
                  RESULT_VARIABLE status ERROR_VARIABLE messages)
  if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
    string(APPEND problems "${name}: groff -ww (status ${status}):\n${messages}\n")
  endif()

  if(MANDOC)
    execute_process(COMMAND ${MANDOC} -T lint -W warning ${page}
                    RESULT_VARIABLE status OUTPUT_VARIABLE messages ERROR_VARIABLE messages)
    if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
      string(APPEND problems "${name}: mandoc -T lint (status ${status}):\n${messages}\n")
    endif()
  endif()

  if(MAN)
    # The C locale renders plain ASCII, so a byte is a column.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=80
                            ${MAN} --warnings -l ${page}
                    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE messages)
    if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
      string(APPEND problems "${name}: man -l (status ${status}):\n${messages}\n")
    endif()
    string(REPEAT "[^\n]" 81 too_wide)
    if(text MATCHES "${too_wide}")
      string(APPEND problems "${name}: a line wider than 80 columns: ${CMAKE_MATCH_0}...\n")
    endif()
  endif()

  get_filename_component(folder ${page} DIRECTORY)
  if(folder STREQUAL SOURCE)
    set(name "${name} (source)")
  endif()
  file(READ ${page} source)
  foreach(section NAME SYNOPSIS DESCRIPTION "\"EXIT STATUS\"" FILES EXAMPLES "\"SEE ALSO\"")
    if(NOT source MATCHES "\n\\.SH ${section}\n")
      string(APPEND problems "${name}: no section ${section}\n")
    endif()
  endforeach()
  if(source MATCHES "@[A-Z_]+@")
    string(APPEND problems "${name}: a placeholder ${CMAKE_MATCH_0} is left in the page\n")
  endif()
  string(REGEX MATCH "\n\\.SH \"SEE ALSO\"\n.*" see_also "${source}")
  foreach(program IN LISTS programs)
    string(REPLACE "-" "\\\\-" escaped ${program})
    if(NOT name MATCHES "^${program}\\.1" AND NOT see_also MATCHES "\n\\.BR ${escaped} \\(1\\)")
      string(APPEND problems "${name}: SEE ALSO leaves out ${program}(1)\n")
    endif()
  endforeach()
  if(folder STREQUAL PAGES AND NOT source MATCHES "\n\\.TH [^\n]* \"radeziz ${VERSION}\" ")
    string(APPEND problems "${name}: the footer does not name radeziz ${VERSION}\n")
  endif()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()
list(LENGTH pages count)
message(STATUS "${count} manual pages checked")
