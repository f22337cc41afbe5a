# cmake -DGRAPH=<library_graph.cmake> -P check_library_graph.cmake
#
# Fails when the project's libraries link in a loop. GRAPH is the file the
# configure step writes (oru_write_library_graph): ORU_LIBRARIES and one
# ORU_DEPS_<library> per library. Links to targets outside the project
# (system packages, plain library names) are not part of the graph.
#
# The libraries that depend on nothing left are taken away, round after
# round; whatever stays is on a loop or above one, and one loop is named.
cmake_minimum_required(VERSION 3.25)

if(NOT GRAPH OR NOT EXISTS "${GRAPH}")
  message(FATAL_ERROR "library graph: no graph file '${GRAPH}' (configure the build first)")
endif()
include("${GRAPH}")
if(NOT ORU_LIBRARIES)
  message(FATAL_ERROR "library graph: '${GRAPH}' names no library")
endif()

set(left ${ORU_LIBRARIES})
foreach(library ${left})
  set(edges)
  foreach(dep ${ORU_DEPS_${library}})
    # A static library's private links show as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep IN_LIST ORU_LIBRARIES)
      list(APPEND edges ${dep})
    endif()
  endforeach()
  set(edges_${library} ${edges})
endforeach()

set(order)
while(left)
  set(ready)
  foreach(library ${left})
    set(waiting FALSE)
    foreach(dep ${edges_${library}})
      if(dep IN_LIST left)
        set(waiting TRUE)
        break()
      endif()
    endforeach()
    if(NOT waiting)
      list(APPEND ready ${library})
    endif()
  endforeach()
  if(NOT ready)
    break()
  endif()
  list(REMOVE_ITEM left ${ready})
  list(APPEND order ${ready})
endwhile()

if(left)
  # Every library left links another one left: walking such links from any
  # of them must come back to a library already passed.
  list(GET left 0 current)
  set(path ${current})
  while(TRUE)
    foreach(dep ${edges_${current}})
      if(dep IN_LIST left)
        set(current ${dep})
        break()
      endif()
    endforeach()
    list(FIND path ${current} seen)
    if(NOT seen EQUAL -1)
      list(SUBLIST path ${seen} -1 loop)
      list(APPEND loop ${current})
      break()
    endif()
    list(APPEND path ${current})
  endwhile()
  list(JOIN loop " -> " loop_text)
  list(JOIN left ", " left_text)
  message(FATAL_ERROR "library graph: loop: ${loop_text}\n"
                      "libraries on or above a loop: ${left_text}")
endif()

list(LENGTH order count)
list(JOIN order " " order_text)
message(STATUS "library graph: ${count} libraries, no loop; from the bottom: ${order_text}")
