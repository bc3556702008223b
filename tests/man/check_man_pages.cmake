# Checks every manual page in PAGES, the folder of configured *.1 files: groff -ww finds
# nothing to warn about, nor does mandoc -T lint when MANDOC is given; man -l (when MAN is
# given) renders each page without a message and within 80 columns; and each page has the
# sections a reader looks for, with the version filled in.
file(GLOB pages ${PAGES}/*.1)
if(NOT pages)
  message(FATAL_ERROR "no manual pages in ${PAGES}")
endif()
# Every page of the source folder SOURCE is among them, so none is left unchecked.
file(GLOB source_pages RELATIVE ${SOURCE} ${SOURCE}/*.1)
foreach(name IN LISTS source_pages)
  if(NOT EXISTS ${PAGES}/${name})
    message(FATAL_ERROR "${name} is not configured into ${PAGES}: add it to man/CMakeLists.txt")
  endif()
endforeach()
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

  file(READ ${page} source)
  foreach(section NAME SYNOPSIS DESCRIPTION "\"EXIT STATUS\"" FILES EXAMPLES "\"SEE ALSO\"")
    if(NOT source MATCHES "\n\\.SH ${section}\n")
      string(APPEND problems "${name}: no section ${section}\n")
    endif()
  endforeach()
  if(source MATCHES "@[A-Z_]+@")
    string(APPEND problems "${name}: a placeholder ${CMAKE_MATCH_0} was not filled in\n")
  endif()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()
list(LENGTH pages count)
message(STATUS "${count} manual pages checked")
