# Situation position files: the set pieces' prepared player places, compiled from readable
# sources into the 28,632-byte records the match reads.
set(situation_out "cpk_dat/common/match/situation")
file(GLOB situation_sources CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/match/situation/*.txt")
foreach(source ${situation_sources})
  get_filename_component(name "${source}" NAME_WE)
  sv_compile_data(situation "${source}" "${situation_out}/${name}.bin")
endforeach()
