# Art frames marked "baked" in their item.json, rasterised at build time into
# ${CMAKE_BINARY_DIR}/art (the game prefers them when drawing at 1:1).
add_executable(artbake ${CMAKE_CURRENT_LIST_DIR}/artbake.cpp)
target_link_libraries(artbake PRIVATE PkgConfig::SDL2 nlohmann_json::nlohmann_json)

set(NUVO_BAKED_ART_OUT ${CMAKE_BINARY_DIR}/art)
file(GLOB_RECURSE NUVO_ART_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/art/*.json ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
add_custom_command(
  OUTPUT ${NUVO_BAKED_ART_OUT}/.stamp
  COMMAND artbake ${CMAKE_SOURCE_DIR}/assets/art ${NUVO_BAKED_ART_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${NUVO_BAKED_ART_OUT}/.stamp
  DEPENDS artbake ${NUVO_ART_SOURCES}
  COMMENT "Rasterising baked art frames"
  VERBATIM)
add_custom_target(bakedart ALL DEPENDS ${NUVO_BAKED_ART_OUT}/.stamp)
