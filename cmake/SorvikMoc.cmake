# moc run by us instead of AUTOMOC. AUTOMOC hands moc every include folder of
# the target, so moc preprocesses Qt's own headers for each file: about two
# seconds a header, over a minute of every clean build. moc needs none of them
# (it knows Q_OBJECT and its kin itself, and the output is the same), so here
# it sees only the project's own folder.

# Every header of `target` goes through moc; one with no Q_OBJECT class gives
# an empty file. Mocking all of them, rather than those that hold Q_OBJECT
# today, keeps a header that gains one from being missed. The outputs are
# compiled together in one file, as AUTOMOC does.
function(sorvik_moc_headers target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(includes "")
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${path})
    string(REGEX REPLACE "[/.]" "_" name "${relative}")
    set(output ${folder}/moc_${name}.cpp)
    add_custom_command(OUTPUT ${output}
      COMMAND Qt6::moc -I${CMAKE_CURRENT_SOURCE_DIR} ${path} -o ${output}
      DEPENDS ${path} Qt6::moc
      COMMENT "moc ${relative}" VERBATIM)
    set_source_files_properties(${output} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${output})
    string(APPEND includes "#include \"moc_${name}.cpp\"\n")
  endforeach()
  set(compilation ${folder}/mocs_compilation.cpp)
  file(CONFIGURE OUTPUT ${compilation} CONTENT "// Generated: every moc output of ${target}.\n${includes}")
  target_sources(${target} PRIVATE ${compilation})
  set_source_files_properties(${compilation} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# moc for .cpp files that include their own "<name>.moc" (the tests), each
# file alone, its output in a folder of the target's include path.
function(sorvik_moc_sources target)
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    file(STRINGS ${path} includesMoc REGEX "^#include \"${stem}\\.moc\"")
    if(includesMoc)
      set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
      add_custom_command(OUTPUT ${folder}/${stem}.moc
        COMMAND Qt6::moc ${path} -o ${folder}/${stem}.moc
        DEPENDS ${path} Qt6::moc
        COMMENT "moc ${stem}.cpp" VERBATIM)
      target_sources(${target} PRIVATE ${folder}/${stem}.moc)
      target_include_directories(${target} PRIVATE ${folder})
    endif()
  endforeach()
endfunction()
