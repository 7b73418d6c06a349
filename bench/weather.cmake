wv_bench(weather DEPS wv_benchkit)
