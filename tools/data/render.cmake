# The renderer's sample data under cpk_dat/common/render/: the shader packs, the surface shaders,
# a material set with its textures.
set(sv_render_out "cpk_dat/common/render")
file(GLOB sv_render_code CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/render/shader/*.vert" "${SV_DATA_SOURCE}/render/shader/*.frag")
sv_compile_data(shader-pack "${SV_DATA_SOURCE}/render/shader/spack.txt" "${sv_render_out}/shader_bin/spack.bin"
  DEPENDS ${sv_render_code})
sv_compile_data(shader-pack "${SV_DATA_SOURCE}/render/shader/spack_low.txt" "${sv_render_out}/shader_bin/spack_low.bin"
  DEPENDS ${sv_render_code})

file(GLOB sv_render_images CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/render/material/*.img" "${SV_DATA_SOURCE}/render/texture/*.img")
foreach(image ${sv_render_images})
  file(RELATIVE_PATH rel "${SV_DATA_SOURCE}/render" "${image}")
  string(REGEX REPLACE "\\.img$" ".dds" rel "${rel}")
  sv_compile_data(solid-dds "${image}" "${sv_render_out}/${rel}")
endforeach()

# Hand-written XML is copied as it stands.
file(GLOB sv_render_xml CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/render/shader/surfaceShaders/*.xml"
  "${SV_DATA_SOURCE}/render/material/*.mtl")
foreach(source ${sv_render_xml})
  file(RELATIVE_PATH rel "${SV_DATA_SOURCE}/render" "${source}")
  add_custom_command(
    OUTPUT "${SV_DATA_ROOT}/${sv_render_out}/${rel}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${SV_DATA_ROOT}/${sv_render_out}/${rel}"
    DEPENDS "${source}"
    COMMENT "Copying ${rel}"
    VERBATIM)
  list(APPEND sv_data_outputs "${SV_DATA_ROOT}/${sv_render_out}/${rel}")
endforeach()
