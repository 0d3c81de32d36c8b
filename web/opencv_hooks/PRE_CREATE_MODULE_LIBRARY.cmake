# Included by OpenCV's build (web/opencv.cmake) before it makes each module's
# library: the module's files that the tracker's program does not link, left
# out. They are what `wasm-ld --trace` did not list when it linked
# pingxi-tracker against the whole modules; should the tracker come to need
# one of them, its link fails on the missing symbol, and the file comes off
# its list here.
set(unlinked_opencv_core
  async.cpp bindings_utils.cpp command_line_parser.cpp conjugate_gradient.cpp cuda_gpu_mat.cpp
  cuda_gpu_mat_nd.cpp cuda_host_mem.cpp cuda_info.cpp cuda_stream.cpp directx.cpp downhill_simplex.cpp
  gl_core_3_1.cpp glob.cpp hal_internal.cpp lpsolver.cpp ocl.cpp opencl/runtime/opencl_clblas.cpp
  opencl/runtime/opencl_clfft.cpp opencl/runtime/opencl_core.cpp opengl.cpp ovx.cpp
  parallel/parallel_openmp.cpp parallel/parallel_tbb.cpp parallel_impl.cpp stl.cpp trace.cpp
  utils/datafile.cpp utils/filesystem.cpp utils/samples.cpp va_intel.cpp)
set(unlinked_opencv_imgproc
  accum.cpp accum.dispatch.cpp approx.cpp blend.cpp canny.cpp colormap.cpp connectedcomponents.cpp
  contours.cpp cornersubpix.cpp distransform.cpp emd.cpp floodfill.cpp gabor.cpp generalized_hough.cpp
  geometry.cpp grabcut.cpp histogram.cpp hough.cpp intelligent_scissors.cpp intersection.cpp
  linefit.cpp lsd.cpp main.cpp matchcontours.cpp min_enclosing_triangle.cpp moments.cpp phasecorr.cpp
  rotcalipers.cpp samplers.cpp segmentation.cpp spatialgradient.cpp subdivision2d.cpp)
set(unlinked_opencv_flann
  flann.cpp)
set(unlinked_opencv_features2d
  affine_feature.cpp agast.cpp agast_score.cpp akaze.cpp bagofwords.cpp blobdetector.cpp brisk.cpp
  draw.cpp dynamic.cpp evaluation.cpp gftt.cpp kaze.cpp kaze/AKAZEFeatures.cpp kaze/KAZEFeatures.cpp
  kaze/fed.cpp kaze/nldiffusion_functions.cpp main.cpp mser.cpp sift.dispatch.cpp)
set(unlinked_opencv_calib3d
  calibinit.cpp calibration_handeye.cpp checkchessboard.cpp chessboard.cpp circlesgrid.cpp dls.cpp
  fisheye.cpp five-point.cpp homography_decomp.cpp main.cpp posit.cpp quadsubpix.cpp stereobm.cpp
  stereosgbm.cpp triangulate.cpp upnp.cpp)
set(unlinked_opencv_video
  bgfg_KNN.cpp bgfg_gaussmix2.cpp camshift.cpp dis_flow.cpp ecc.cpp kalman.cpp optflowgf.cpp
  optical_flow_io.cpp tracking/detail/tracker_feature.cpp tracking/detail/tracker_feature_set.cpp
  tracking/detail/tracker_mil_model.cpp tracking/detail/tracker_mil_state.cpp
  tracking/detail/tracker_model.cpp tracking/detail/tracker_sampler.cpp
  tracking/detail/tracker_sampler_algorithm.cpp tracking/detail/tracker_state_estimator.cpp
  tracking/detail/tracking_feature.cpp tracking/detail/tracking_online_mil.cpp tracking/tracker.cpp
  tracking/tracker_dasiamrpn.cpp tracking/tracker_goturn.cpp tracking/tracker_mil.cpp
  variational_refinement.cpp)

foreach(file ${unlinked_${the_module}})
  list(REMOVE_ITEM OPENCV_MODULE_${the_module}_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/${file})
endforeach()
