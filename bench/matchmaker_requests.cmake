find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
wv_bench(matchmaker_requests DEPS wv_matchmaker PkgConfig::BENCH_HTTPLIB)
