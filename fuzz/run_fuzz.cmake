# Runs one fuzzer for a bounded time on a fresh copy of its seed corpus, so
# the kept corpus does not grow with every run.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CORPUS}/ DESTINATION ${WORK})
set(options -max_total_time=${SECONDS} -timeout=20 -max_len=16384 -rss_limit_mb=2048
  -artifact_prefix=${WORK}/)
if(DICT)
  list(APPEND options -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer ${FUZZER} found a failure (exit ${result})")
endif()
