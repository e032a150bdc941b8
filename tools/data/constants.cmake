# The match's tuning constants: every authored JSON file checked and copied into the data root, a
# text list per directory, and the six archives of binary images. The writers read the game's own
# constant classes, so the tool links the game library.
target_link_libraries(sv_datatool_lib PUBLIC game zeb vorta sdk platform)
set(constant_out "cpk_dat/common/match/constant")
foreach(directory match player stadium stadiumReserve team tutorial)
  set(source_dir "${SV_DATA_SOURCE}/match/constant/${directory}")
  file(GLOB constant_sources CONFIGURE_DEPENDS "${source_dir}/*.json")
  foreach(source ${constant_sources})
    get_filename_component(name "${source}" NAME)
    sv_compile_data(constant-json "${source}" "${constant_out}/${directory}/${name}")
  endforeach()
  sv_compile_data(constant-archive "${source_dir}" "${constant_out}/constant_${directory}.bin"
    DEPENDS ${constant_sources})
  sv_compile_data(constant-list "${source_dir}" "${constant_out}/constant_${directory}.lst"
    DEPENDS ${constant_sources})
endforeach()
