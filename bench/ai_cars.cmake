wv_bench(ai_cars DEPS wv_arena wv_effects wv_combat wv_destructible wv_vehicle wv_nav wv_ui wv_audio wv_profile wv_core)
