# Runs the fuzzer for a bounded time on a fresh copy of the seed corpus, so
# the kept corpus does not grow with every run.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CORPUS}/ DESTINATION ${WORK})
execute_process(
  COMMAND ${FUZZER} -max_total_time=60 -timeout=20 -max_len=8192 -rss_limit_mb=2048 ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the GIF fuzzer found a failure (exit ${result})")
endif()
