# Runs a seed driver with TMPDIR naming a fresh folder and checks that the
# harness made its scratch folder there and removed it at exit. An entry
# made in the folder moves its modification time, which starts in 2001.
# Arguments: -DDRIVER=<seed driver> -DSEEDS=<seed folder> -DTMP=<folder>
file(REMOVE_RECURSE "${TMP}")
file(MAKE_DIRECTORY "${TMP}")
execute_process(COMMAND touch -d "2001-01-01 00:00:00" "${TMP}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot set the time of ${TMP}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${TMP}" "${DRIVER}" "${SEEDS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DRIVER} failed (${rc}) with TMPDIR=${TMP}")
endif()
file(TIMESTAMP "${TMP}" year "%Y" UTC)
if(year STREQUAL "2001")
  message(FATAL_ERROR "${DRIVER} made nothing in TMPDIR=${TMP}: its scratch folder went elsewhere")
endif()
file(GLOB left LIST_DIRECTORIES true "${TMP}/*" "${TMP}/.*")
if(left)
  message(FATAL_ERROR "${DRIVER} left behind in TMPDIR: ${left}")
endif()
file(REMOVE_RECURSE "${TMP}")
