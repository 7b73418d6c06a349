wv_bench(level DEPS wv_benchkit)
