# The platform runtime's files: sample property documents in their three forms, and a sample image
# of the image filesystem with a super image beside it. The writers use the runtime's own property
# library, so the tool links the sdk library.
target_link_libraries(sv_datatool_lib PUBLIC sdk)
sv_compile_data(property-form "${SV_DATA_SOURCE}/property/sample.xml" "property/sample.xml")
sv_compile_data(property-form "${SV_DATA_SOURCE}/property/sample.json" "property/sample.json")
sv_compile_data(property-form "${SV_DATA_SOURCE}/property/sample.xml" "property/sample.bin")
file(GLOB_RECURSE vfs_image_sources CONFIGURE_DEPENDS "${SV_DATA_SOURCE}/vfs/*")
sv_compile_data(vfs-image "${SV_DATA_SOURCE}/vfs/sample_super.txt" "vfs/sample_super.img" DEPENDS ${vfs_image_sources})
sv_compile_data(vfs-image "${SV_DATA_SOURCE}/vfs/sample.txt" "vfs/sample.img" DEPENDS ${vfs_image_sources})
