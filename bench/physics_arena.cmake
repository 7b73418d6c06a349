wv_bench(physics_arena DEPS wv_physics wv_nav wv_core)
