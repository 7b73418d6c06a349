wv_bench(profile_save DEPS wv_profile)
