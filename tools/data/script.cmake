# Scripts: plain .lua sources under data/scripts/ compiled into the stored chunk forms
# (docs/ScriptChunks.md). Engine script paths such as "Zeb/Scripts/Classes/Scene.lua" are relative to
# the game's working folder (the build folder, beside ./Data/), so the compiled tree lands there.
# The writer keys the scrambling with the engine's own name hash, so the tool links the engine.
target_link_libraries(sv_datatool_lib PUBLIC zeb)

# sv_compile_script(<source under data/scripts> <output under the build folder> [COMPRESS])
function(sv_compile_script source output)
  cmake_parse_arguments(ARG "COMPRESS" "" "" ${ARGN})
  set(flags "")
  if(ARG_COMPRESS)
    set(flags "--compress")
  endif()
  add_custom_command(
    OUTPUT "${PROJECT_BINARY_DIR}/${output}"
    COMMAND sv_datatool script "${SV_DATA_SOURCE}/scripts/${source}" "${PROJECT_BINARY_DIR}/${output}" ${flags}
    DEPENDS sv_datatool "${SV_DATA_SOURCE}/scripts/${source}"
    COMMENT "Compiling ${output}"
    VERBATIM)
  set(sv_data_outputs ${sv_data_outputs} "${PROJECT_BINARY_DIR}/${output}" PARENT_SCOPE)
endfunction()

sv_compile_script(Zeb/Scripts/Classes/Entity.lua Zeb/Scripts/Classes/Entity.lua)
sv_compile_script(Zeb/Scripts/Classes/Scene.lua Zeb/Scripts/Classes/Scene.lua COMPRESS)
sv_compile_script(Zeb/Scripts/Startup.lua Zeb/Scripts/Startup.lua COMPRESS)
