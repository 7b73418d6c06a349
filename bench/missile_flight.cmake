wv_bench(missile_flight DEPS wv_benchkit wv_bench_allocs)
