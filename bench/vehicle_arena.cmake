wv_bench(vehicle_arena DEPS wv_benchkit)
