wv_bench(missile_flight DEPS wv_benchkit)
