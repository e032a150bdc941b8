# Physics meshes: the goal frames the collision manager loads as its layer-10 data file.
target_link_libraries(sv_datatool_lib PUBLIC platform)
sv_compile_data(physics-mesh "${SV_DATA_SOURCE}/physics/goal.txt"
  "cpk_dat/common/render/model/bg/hit/goal/goal.hkx")
