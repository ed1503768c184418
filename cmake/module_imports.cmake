# cmake -DMODULE=file.so -DOUTPUT=file.list -DNM=nm -P module_imports.cmake
# Writes the symbols MODULE leaves undefined as a linker dynamic list, for the program that provides them
# (see tallyvane_export_to_module). The file is rewritten only when the list changes, so that a module
# rebuilt without new imports does not relink the program.
execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list the imports of ${MODULE}")
endif()
# nm names a versioned import as name@VERSION; the list wants the name alone.
string(REGEX REPLACE "@[^\n]*" "" symbols "${symbols}")
string(REGEX REPLACE "\n+$" "" symbols "${symbols}")
string(REPLACE "\n" ";\n  " symbols "${symbols}")
set(list "{\n  ${symbols};\n};\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL list)
  file(WRITE ${OUTPUT} "${list}")
endif()
