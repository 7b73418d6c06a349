wv_bench(web_requests DEPS wv_web wv_profile wv_core wv_http_standin)
target_include_directories(web_requests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
