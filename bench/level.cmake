wv_bench(level DEPS wv_arena wv_effects wv_minimap wv_combat wv_destructible wv_vehicle wv_nav wv_ui wv_audio wv_adsdk wv_profile wv_core)
