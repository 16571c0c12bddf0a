# Sound items: built from assets/sounds/manifest.json into ${CMAKE_BINARY_DIR}/sounds.
file(GLOB SOUNDGEN_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(soundgen ${SOUNDGEN_SRC})
target_include_directories(soundgen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(soundgen PRIVATE nlohmann_json::nlohmann_json Threads::Threads)

set(NUVO_SOUND_MANIFEST ${CMAKE_SOURCE_DIR}/assets/sounds/manifest.json)
set(NUVO_SOUND_OUT ${CMAKE_BINARY_DIR}/sounds)
set(NUVO_SOUND_STAMP ${NUVO_SOUND_OUT}/.stamp)

find_program(ESPEAK_NG espeak-ng)
if(ESPEAK_NG)
  add_custom_command(
    OUTPUT ${NUVO_SOUND_STAMP}
    COMMAND soundgen ${NUVO_SOUND_MANIFEST} ${NUVO_SOUND_OUT} ${ESPEAK_NG}
    COMMAND ${CMAKE_COMMAND} -E touch ${NUVO_SOUND_STAMP}
    DEPENDS soundgen ${NUVO_SOUND_MANIFEST}
    COMMENT "Generating sound items"
    VERBATIM)
else()
  message(WARNING "espeak-ng not found: the sounds target will fail. Install espeak-ng.")
  add_custom_command(
    OUTPUT ${NUVO_SOUND_STAMP}
    COMMAND ${CMAKE_COMMAND} -E echo
            "error: espeak-ng is needed to generate the spoken clips; install it (e.g. apt-get install espeak-ng) and re-run cmake"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(sounds ALL DEPENDS ${NUVO_SOUND_STAMP})
