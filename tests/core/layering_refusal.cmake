# The layering check must refuse a tree where a lower folder includes from a
# higher one, or a program includes another program's folder, and accept
# the same tree without them.
# cmake -DLAYERS=<list> -DCHECK=<check_layers.cmake> -P layering_refusal.cmake
string(RANDOM LENGTH 8 tag)
set(tree "$ENV{TMPDIR}")
if(NOT tree)
  set(tree /tmp)
endif()
set(tree "${tree}/ravio-layers-${tag}")
file(REMOVE_RECURSE ${tree})

file(WRITE ${tree}/core/db.h "#pragma once\n")
file(WRITE ${tree}/orders/board.h "#pragma once\n#include \"core/db.h\"\n")
file(WRITE ${tree}/apps/futar/main.cpp "#include \"orders/board.h\"\n")
file(WRITE ${tree}/apps/ravio_menu/main.cpp "#include \"core/db.h\"\n")

function(run_check expect_ok what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} "-DLAYERS=${LAYERS}" -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    file(REMOVE_RECURSE ${tree})
    message(FATAL_ERROR "${what}: refused a sound tree:\n${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    file(REMOVE_RECURSE ${tree})
    message(FATAL_ERROR "${what}: accepted a broken tree")
  endif()
endfunction()

run_check(TRUE "sound tree")
file(WRITE ${tree}/core/db.cpp "#include \"core/db.h\"\n#include \"orders/board.h\"\n")
run_check(FALSE "core including orders")
file(REMOVE ${tree}/core/db.cpp)
file(WRITE ${tree}/customers/edit.cpp "#include \"catalogue/item_picker.h\"\n")
run_check(FALSE "customers including catalogue of the same layer")
file(REMOVE ${tree}/customers/edit.cpp)
file(WRITE ${tree}/apps/ravio_menu/window.cpp "#include \"apps/futar/main_window.h\"\n")
run_check(FALSE "one program including another's folder")
file(REMOVE ${tree}/apps/ravio_menu/window.cpp)
run_check(TRUE "sound tree again")
file(REMOVE_RECURSE ${tree})
