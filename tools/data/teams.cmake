# Team data files: the sample teams the headless match driver and the tests play with.
file(GLOB team_sources CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/match/teams/*.txt")
foreach(source ${team_sources})
  get_filename_component(name "${source}" NAME_WE)
  sv_compile_data(teams "${source}" "cpk_dat/common/match/team/${name}.bin")
endforeach()
