wv_bench(ai_cars DEPS wv_benchkit)
