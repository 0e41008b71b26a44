# plomat_copy_tree(<from> <to> [WITHOUT <top-level names>...]): a fresh copy
# of the source tree, without its git data and what git ignores at the top
# (build folders, the browser tests' node_modules), for a test that changes
# it.
function(plomat_copy_tree from to)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "WITHOUT")
  file(REMOVE_RECURSE ${to})
  file(MAKE_DIRECTORY ${to})
  file(GLOB entries RELATIVE ${from} ${from}/* ${from}/.*)
  foreach(entry ${entries})
    if(entry MATCHES "^(\\.git|build.*|out|node_modules)$" OR entry IN_LIST arg_WITHOUT)
      continue()
    endif()
    file(COPY ${from}/${entry} DESTINATION ${to})
  endforeach()
endfunction()

# plomat_configure(<tree> <build> <result> [<options>...]): configures the
# tree in a fresh build folder; <result> gets the exit status, <result>_output
# all it printed.
function(plomat_configure tree build result)
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result} ${status} PARENT_SCOPE)
  set(${result}_output "${output}" PARENT_SCOPE)
endfunction()
